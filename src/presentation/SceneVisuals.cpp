/*
 * Points the world's shared Instance at this scenery root on awake.
 */
#include "presentation/SceneVisuals.h"

namespace sl {

void SceneVisuals::awake() {
    Instance = Ref<SceneVisuals>(this);
}

}  // namespace sl
