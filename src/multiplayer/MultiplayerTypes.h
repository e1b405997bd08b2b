#pragma once

namespace sl {

class TypeRegistry;

// The two-player mode and the touch panels.
void registerMultiplayerTypes(TypeRegistry& types);

}  // namespace sl
