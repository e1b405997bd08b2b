#include "presentation/EnemyCastleVisuals.h"

namespace sl {

Ref<EnemyCastleVisuals> EnemyCastleVisuals::Instance;

void EnemyCastleVisuals::awake() {
    Instance = Ref<EnemyCastleVisuals>(this);
}

}  // namespace sl
