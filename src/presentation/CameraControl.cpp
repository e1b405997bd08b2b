/*
 * Moves its object each frame by speed times delta time, whatever the frame rate.
 */
#include "presentation/CameraControl.h"

#include "engine/World.h"

namespace sl {

void CameraControl::update() {
    const float dt = world().time().deltaTime;
    transform().translate(Vec3(cameraMoveSpeed_x, cameraMoveSpeed_y, cameraMoveSpeed_z) * dt);
}

}  // namespace sl
