/*
 * Adds up frame time and destroys its object once past TimerMax.
 */
#include "presentation/DestroyAfterTime.h"

#include "engine/World.h"

namespace sl {

void DestroyAfterTime::update() {
    _timer += world().time().deltaTime;
    if (_timer > TimerMax)
        world().destroy(gameObject());
}

}  // namespace sl
