#pragma once

namespace sl {

class TypeRegistry;

// Registers the engine's own component classes so that data files can name them.
void registerEngineTypes(TypeRegistry& types);

}  // namespace sl
