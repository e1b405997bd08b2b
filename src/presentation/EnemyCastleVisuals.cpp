/*
 * Points Instance at whichever castle scenery woke last.
 */
#include "presentation/EnemyCastleVisuals.h"

namespace sl {

void EnemyCastleVisuals::awake() {
    Instance = Ref<EnemyCastleVisuals>(this);
}

}  // namespace sl
