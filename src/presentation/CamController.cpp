/*
 * Steers a free camera each frame. awake takes the starting yaw and pitch; update then looks for
 * the touch panels by name and uses keyboard and mouse without them, or touch if a panel that is
 * present has its camEnabled flag set. Both paths turn the camera through rotateCamera, which
 * works from the stored angles, while panning and zooming move it along its own axes.
 */
#include "presentation/CamController.h"

#include <glm/geometric.hpp>

#include "engine/InputSystem.h"
#include "engine/World.h"
#include "model/MobileMultiplayerShared.h"
#include "model/MobileShared.h"

namespace sl {

void CamController::awake() {
    const Vec3 e = transform().localEulerAngles();
    // Angles come back in [0, 360); a camera tilted up must not read as steeply down.
    rotationX = e.x > 180 ? e.x - 360 : e.x;
    rotationY = e.y;
    // A multiplayer camera on the negative x side gets its stored yaw turned half round, so 90
    // becomes 270.
    if (transform().position().x < 0 && multiplayer)
        rotationY += 180;
}

bool CamController::hasTouchControls() const {
    return world().find("Mobile") || world().find("Mobile multiplayer");
}

void CamController::update() {
    const bool mobile = world().find("Mobile") != nullptr;
    const bool mobileMultiplayer = world().find("Mobile multiplayer") != nullptr;
    if (!mobile && !mobileMultiplayer) {
        PcCamera();
        return;
    }
    const bool camEnabled = (mobile && MobileShared::camEnabled) ||
                            (mobileMultiplayer && MobileMultiplayerShared::camEnabled);
    if (camEnabled)
        MobileCamera();
}

void CamController::PcCamera() {
    const InputSystem& input = world().system<InputSystem>();
    const float step = world().time().deltaTime * movespeed;
    Transform& t = transform();
    // Local axes: (1, 0, 0) is the camera's right, (0, 1, 0) its up.
    if (input.getKey("a"))
        t.translate(Vec3(-1, 0, 0) * step);
    if (input.getKey("d"))
        t.translate(Vec3(1, 0, 0) * step);
    if (input.getKey("w"))
        t.translate(Vec3(0, 1, 0) * step);
    if (input.getKey("s"))
        t.translate(Vec3(0, -1, 0) * step);
    // Negative pitch looks up, hence the minus sign on the vertical axis.
    if (input.getMouseButton(2))
        rotateCamera(input.getAxis("Mouse X"), -input.getAxis("Mouse Y"));
    t.translate(Vec3(0, 0, input.getAxis("Mouse ScrollWheel")) * world().time().deltaTime *
                zoomSpeed());
}

void CamController::MobileCamera() {
    const InputSystem& input = world().system<InputSystem>();
    if (input.touchCount() == 1) {
        const Touch touch = input.getTouch(0);
        rotateCamera(touch.deltaPosition.x, -touch.deltaPosition.y);
    } else if (input.touchCount() == 2) {
        const Touch a = input.getTouch(0);
        const Touch b = input.getTouch(1);
        // Subtracting each delta gives the previous finger positions. Fingers 200 pixels apart
        // before and 240 now move the camera forward by 40 * 0.005 = 0.2 times zoomSpeed. Delta
        // time is left out because the distance is already the change itself.
        const float prev =
            glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        const float cur = glm::distance(a.position, b.position);
        // Spreading the fingers moves forward.
        transform().translate(Vec3(0, 0, -((prev - cur) * 0.005f * zoomSpeed)));
    }
}

void CamController::rotateCamera(float mouseX, float mouseY) {
    const float dt = world().time().deltaTime;
    // Finger pixels are far more than mouse-axis units.
    const float scale = hasTouchControls() ? 0.2f : 1.0f;
    // With sensitivity 100, input 2 and a 0.02 s frame the yaw grows by 4 degrees, or by 0.8 with
    // touch controls.
    rotationY += mouseSensitivity * mouseX * dt * scale;
    rotationX += mouseSensitivity * mouseY * dt * scale;
    // Limiting the stored angle keeps motion past the limit from piling up, so moving back
    // responds at once.
    rotationX = math::clamp(rotationX, -clampAngle, clampAngle);
    transform().setRotation(math::euler(Vec3(rotationX, rotationY, 0)));
}

}  // namespace sl
