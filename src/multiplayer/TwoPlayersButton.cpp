/*
 * Opens the connection menu only after networking is configured, with time running at normal
 * speed; a browser build shows its notice instead and goes no further.
 */
#include "multiplayer/TwoPlayersButton.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "multiplayer/MultiplayerNetwork.h"

namespace sl {

void TwoPlayersButton::open() {
#ifdef __EMSCRIPTEN__
    if (Transform* notice = transform().find(kBrowserNotice)) {
        notice->gameObject().setActive(true);
    }
    return;
#else
    if (!MultiplayerNetwork::configure(world()))
        return;
    world().time().timeScale = 1;
    world().loadScene(MultiplayerNetwork::kMenuScene);
#endif
}

}  // namespace sl
