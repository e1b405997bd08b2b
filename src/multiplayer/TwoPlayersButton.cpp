/*
 * Loads the connection menu at normal time scale, but only if networking could be configured;
 * otherwise the current scene stays.
 */
#include "multiplayer/TwoPlayersButton.h"

#include "engine/World.h"
#include "multiplayer/MultiplayerNetwork.h"

namespace sl {

void TwoPlayersButton::open() {
    if (!MultiplayerNetwork::configure(world()))
        return;
    world().time().timeScale = 1;
    world().loadScene(MultiplayerNetwork::kMenuScene);
}

}  // namespace sl
