/*
 * Moves the clouds along their local x and z, leaving y at zero.
 */
#include "presentation/CloudsControl.h"

#include "engine/World.h"

namespace sl {

void CloudsControl::update() {
    const float dt = world().time().deltaTime;
    transform().translate(Vec3(cloudsMoveSpeed_x * dt, 0, cloudsMoveSpeed_z * dt));
}

}  // namespace sl
