#include "multiplayer/MultiplayerTypes.h"

#include "engine/TypeRegistry.h"
#include "multiplayer/Mobile.h"
#include "multiplayer/MobileMultiplayer.h"

namespace sl {

void registerMultiplayerTypes(TypeRegistry& types) {
    types.add<Mobile>();
    types.add<MobileMultiplayer>();
}

}  // namespace sl
