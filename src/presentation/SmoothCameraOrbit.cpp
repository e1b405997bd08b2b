/*
 * Keeps the camera on a sphere around the target. Input changes only the goals, which are xDeg,
 * yDeg and desiredDistance; the rotation and currentDistance ease towards them frame by frame.
 * lateUpdate() then sets the camera back from the target along its view direction. Init() must run
 * first to fill this state from the camera's pose, which onEnable() sees to.
 */
#include "presentation/SmoothCameraOrbit.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/InputSystem.h"
#include "engine/World.h"

namespace sl {
namespace {

float angleBetween(Vec3 a, Vec3 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float d = math::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1, 1);
    return std::acos(d) * math::kRad2Deg;
}

}  // namespace

float SmoothCameraOrbit::ClampAngle(float angle, float min, float max) {
    // Takes off one turn at most: 370 becomes 10, but 730 becomes 370 and then ends at max.
    if (angle < -360)
        angle += 360;
    if (angle > 360)
        angle -= 360;
    return math::clamp(angle, min, max);
}

void SmoothCameraOrbit::onEnable() {
    // Also runs on creation.
    Init();
}

void SmoothCameraOrbit::Init() {
    Transform& t = transform();
    // Without a target, one is made straight ahead at the orbit distance, so with no offset the
    // camera starts where it already is.
    if (!target) {
        GameObject& made = world().createObject("Cam Target");
        made.transform().setPosition(t.position() + t.forward() * distance);
        target = ObjectRef(&made);
    }
    currentDistance = distance;
    desiredDistance = distance;
    rotation = t.rotation();
    currentRotation = rotation;
    desiredRotation = rotation;
    xDeg = angleBetween(Vec3(1, 0, 0), t.right());
    yDeg = angleBetween(Vec3(0, 1, 0), t.up());
    position = target.transform()->position() -
               (rotation * Vec3(0, 0, 1) * currentDistance + targetOffset);
}

void SmoothCameraOrbit::turnTowardsDesired(float factor) {
    // Only the pitch is limited; xDeg may run on through full turns.
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = math::euler(Vec3(yDeg, xDeg, 0));
    currentRotation = transform().rotation();
    rotation = math::slerp(currentRotation, desiredRotation, factor);
    transform().setRotation(rotation);
}

void SmoothCameraOrbit::lateUpdate() {
    Transform* aim = target.transform();
    if (!aim)
        return;
    const InputSystem& input = world().system<InputSystem>();
    if (input.getMouseButton(2) && input.getKey("left alt") && input.getKey("left ctrl")) {
        // Scales with the distance: at 5 with zoomRate 40, a Mouse Y of 1 takes off 0.5.
        desiredDistance += std::abs(desiredDistance) * input.getAxis("Mouse Y") * -kStep *
                           static_cast<float>(zoomRate) * 0.125f;
    } else if (input.getMouseButton(0)) {
        xDeg += input.getAxis("Mouse X") * xSpeed * kStep;
        yDeg -= input.getAxis("Mouse Y") * ySpeed * kStep;
        // With the default dampening of 5 this covers a tenth of the remaining turn per frame, and
        // the idle branch a fifth.
        turnTowardsDesired(kStep * zoomDampening);
        idleTimer = 0;
        idleSmooth = 0;
    } else {
        idleTimer += kStep;
        if (idleTimer > autoRotate && autoRotate > 0) {
            // The drift fades in: idleSmooth grows by 0.0001 in the first frame, then by rising
            // steps up to 1, which at xSpeed 200 is 0.2 degrees per frame.
            idleSmooth = math::clamp01(idleSmooth + (idleSmooth + kStep) * 0.005f);
            xDeg += idleSmooth * xSpeed * 0.001f;
        }
        turnTowardsDesired(2 * kStep * zoomDampening);
    }

    desiredDistance -= input.getAxis("Mouse ScrollWheel") * kStep * static_cast<float>(zoomRate) *
                       std::abs(desiredDistance);
    // Limits the goal after both kinds of zoom, before the distance eases towards it.
    desiredDistance = math::clamp(desiredDistance, minDistance, maxDistance);
    currentDistance = math::lerp(currentDistance, desiredDistance, kStep * zoomDampening);
    position = aim->position() - (rotation * Vec3(0, 0, 1) * currentDistance + targetOffset);
    transform().setPosition(position);
}

}  // namespace sl
