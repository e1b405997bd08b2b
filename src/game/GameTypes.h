#pragma once

namespace sl {

class TypeRegistry;

// Registers every game behaviour and record so that scenes and templates can name them.
void registerGameTypes(TypeRegistry& types);

}  // namespace sl
