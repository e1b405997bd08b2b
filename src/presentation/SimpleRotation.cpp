/*
 * Turns by -speed degrees about y per second, whatever the frame rate.
 */
#include "presentation/SimpleRotation.h"

#include "engine/World.h"

namespace sl {

void SimpleRotation::update() {
    transform().rotate(Vec3(0, 1, 0) * world().time().deltaTime * -speed);
}

}  // namespace sl
