/*
 * Loads the named scene on Open; an empty name is logged as an error instead.
 */
#include "campaign/SceneLink.h"

#include "engine/World.h"

namespace sl {

void SceneLink::Open() {
    if (_sceneName.empty()) {
        world().log().error("SceneLink on \"" + gameObject().name() + "\": no scene named");
        return;
    }
    world().loadScene(_sceneName);
}

}  // namespace sl
