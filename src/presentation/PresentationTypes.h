#pragma once

namespace sl {

class TypeRegistry;

// Cameras, scenery and sound.
void registerPresentationTypes(TypeRegistry& types);

}  // namespace sl
