#pragma once

namespace sl {

class TypeRegistry;

// Registers the networking layer's components so that templates and scenes can name them.
void registerNetTypes(TypeRegistry& types);

}  // namespace sl
