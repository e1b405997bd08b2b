/*
 * Adds the component types to the registry that the engine is given. The four networked classes
 * among them are also registered with NetworkManager in MultiplayerNetwork::configure(), so a new
 * networked component has to be added in both places.
 */
#include "multiplayer/MultiplayerTypes.h"

#include "engine/TypeRegistry.h"
#include "multiplayer/ArcherMultiplayer.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/CharacterMultiplayer.h"
#include "multiplayer/ConnectionWatch.h"
#include "multiplayer/GameManagerMultiplayer.h"
#include "multiplayer/Mobile.h"
#include "multiplayer/MobileMultiplayer.h"
#include "multiplayer/TouchControlsSwitch.h"
#include "multiplayer/TwoPlayersButton.h"

namespace sl {

void registerMultiplayerTypes(TypeRegistry& types) {
    types.add<Mobile>();
    types.add<MobileMultiplayer>();
    types.add<CharacterManagerMultiplayer>();
    types.add<GameManagerMultiplayer>();
    types.add<CharacterMultiplayer>();
    types.add<ArcherMultiplayer>();
    types.add<ConnectionWatch>();
    types.add<TouchControlsSwitch>();
    types.add<TwoPlayersButton>();
}

}  // namespace sl
