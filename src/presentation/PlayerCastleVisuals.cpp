#include "presentation/PlayerCastleVisuals.h"

namespace sl {

Ref<PlayerCastleVisuals> PlayerCastleVisuals::Instance;

void PlayerCastleVisuals::awake() {
    Instance = Ref<PlayerCastleVisuals>(this);
}

}  // namespace sl
