#include "presentation/SceneVisuals.h"

namespace sl {

Ref<SceneVisuals> SceneVisuals::Instance;

void SceneVisuals::awake() {
    Instance = Ref<SceneVisuals>(this);
}

}  // namespace sl
