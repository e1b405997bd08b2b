/*
 * Schedules its object's destruction on awake, with lifetime as the delay.
 */
#include "presentation/DeleteParticles.h"

#include "engine/World.h"

namespace sl {

void DeleteParticles::awake() {
    world().destroy(gameObject(), lifetime);
}

}  // namespace sl
