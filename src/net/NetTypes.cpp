#include "net/NetTypes.h"

#include "engine/TypeRegistry.h"
#include "net/NetworkIdentity.h"

namespace sl {

void registerNetTypes(TypeRegistry& types) {
    types.add<NetworkIdentity>();
}

}  // namespace sl
