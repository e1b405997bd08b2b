#include "model/GameTypes.h"

#include "engine/TypeRegistry.h"

namespace sl {

void registerGameTypes(TypeRegistry& types) {
    // One call per subsystem folder, each listing its own classes.
    (void)types;
}

}  // namespace sl
