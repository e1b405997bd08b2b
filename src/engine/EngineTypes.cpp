#include "engine/EngineTypes.h"

#include "engine/TypeRegistry.h"

namespace sl {

void registerEngineTypes(TypeRegistry& types) {
    (void)types;
}

}  // namespace sl
