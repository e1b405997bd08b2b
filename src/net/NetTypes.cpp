/*
 * Adds the two networking component types to the caller's registry, which outlives this call.
 */
#include "net/NetTypes.h"

#include "engine/TypeRegistry.h"
#include "net/ConnectMenu.h"
#include "net/NetworkIdentity.h"

namespace sl {

void registerNetTypes(TypeRegistry& types) {
    types.add<NetworkIdentity>();
    types.add<ConnectMenu>();
}

}  // namespace sl
