/*
 * Points the world's shared Instance at this castle on awake.
 */
#include "presentation/PlayerCastleVisuals.h"

namespace sl {

void PlayerCastleVisuals::awake() {
    Instance = Ref<PlayerCastleVisuals>(this);
}

}  // namespace sl
