/*
 * Registers the battle model's one behaviour, UnitsRegistry, with the type registry.
 */
#include "model/ModelTypes.h"

#include "engine/TypeRegistry.h"
#include "model/UnitsRegistry.h"

namespace sl {

void registerModelTypes(TypeRegistry& types) {
    types.add<UnitsRegistry>();
}

}  // namespace sl
