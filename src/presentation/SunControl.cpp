/*
 * Turns its object each frame by two axis speeds scaled with frame time.
 */
#include "presentation/SunControl.h"

#include "engine/World.h"

namespace sl {

void SunControl::update() {
    const float dt = world().time().deltaTime;
    transform().rotate(Vec3(sunRotationSpeed_x * dt, sunRotationSpeed_y * dt, 0));
}

}  // namespace sl
