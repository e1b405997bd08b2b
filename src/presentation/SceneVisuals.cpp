#include "presentation/SceneVisuals.h"

namespace sl {

Ref<SceneVisuals> SceneVisuals::Instance;

}  // namespace sl
