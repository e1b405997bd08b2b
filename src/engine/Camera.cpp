/*
 * Converts points between world, viewport and screen space, casts rays and builds the view and
 * projection matrices. Viewport coordinates run from 0 to 1 across the screen, and z is the depth
 * along the camera's forward axis, +z. The screen functions only scale by the screen size and
 * leave the rest to the viewport ones. Enabled cameras are listed in CameraSystem, where main()
 * looks for them.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/CameraSystem.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace sl {
namespace {

// At least 1 pixel each way, so that neither aspect() nor the divisions by this size meet a zero.
Vec2 screenSize(const World& world) {
    const Screen& s = world.screen();
    return {std::max(1, s.width), std::max(1, s.height)};
}

}  // namespace

// Among several enabled cameras tagged MainCamera the one with the lowest serial wins, whatever
// the list order. Returns null when there is none.
Camera* Camera::main(World& world) {
    const CameraSystem* cameras = world.findSystem<CameraSystem>();
    if (!cameras)
        return nullptr;
    Camera* best = nullptr;
    for (Camera* c : cameras->cameras()) {
        if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera") &&
            (!best || c->serial() < best->serial())) {
            best = c;
        }
    }
    return best;
}

float Camera::aspect() const {
    const Vec2 size = screenSize(world());
    return size.x / size.y;
}

float Camera::tanHalfFov() const {
    // Keeps the tangent above zero and finite; at 180 degrees the half angle would reach 90.
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    return std::tan(fov * 0.5f * math::kDeg2Rad);
}

// In perspective the visible area grows with depth: with a 90 degree field of view and aspect 2,
// viewport (1, 0.5, 10) gives (20, 0, 10). An orthographic camera ignores depth for x and y.
Vec3 Camera::viewportToCamera(Vec3 v) const {
    const float nx = v.x * 2 - 1;
    const float ny = v.y * 2 - 1;
    if (orthographic)
        return {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
    const float t = tanHalfFov();
    return {nx * t * aspect() * v.z, ny * t * v.z, v.z};
}

Ray Camera::viewportPointToRay(Vec2 viewport) const {
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    const Vec3 nearPoint = viewportToCamera(Vec3(viewport, nearClipPlane));
    const Vec3 origin = t.position() + rotation * nearPoint;
    if (orthographic)
        return Ray{origin, rotation * Vec3(0, 0, 1)};
    // The ray starts on the near plane, and its direction runs from the camera's position through
    // the same viewport point at depth 1.
    return Ray{origin, Ray::unit(rotation * viewportToCamera(Vec3(viewport, 1.0f)))};
}

Ray Camera::screenPointToRay(Vec2 screenPixels) const {
    return viewportPointToRay(screenPixels / screenSize(world()));
}

Vec3 Camera::worldToViewportPoint(Vec3 p) const {
    const Transform& t = transform();
    const Vec3 local = glm::inverse(t.rotation()) * (p - t.position());
    float sx;
    float sy;
    if (orthographic) {
        const float size = orthographicSize != 0 ? orthographicSize : 1e-6f;
        sx = local.x / (size * aspect());
        sy = local.y / size;
    } else {
        // A point in the camera's own plane would divide by zero; nudge it in front.
        const float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
        const float tf = tanHalfFov();
        sx = local.x / (z * tf * aspect());
        sy = local.y / (z * tf);
    }
    // Returns the true depth, not the nudged one. Behind a perspective camera it is negative and x
    // and y come out mirrored, so a caller must check z before using them.
    return {(sx + 1) * 0.5f, (sy + 1) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const {
    return viewportToScreenPoint(worldToViewportPoint(p));
}

Vec3 Camera::viewportToWorldPoint(Vec3 viewport) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * viewportToCamera(viewport);
}

Vec3 Camera::screenToWorldPoint(Vec3 screenPixels) const {
    return viewportToWorldPoint(screenToViewportPoint(screenPixels));
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    const Vec2 size = screenSize(world());
    return {s.x / size.x, s.y / size.y, s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    const Vec2 size = screenSize(world());
    return {v.x * size.x, v.y * size.y, v.z};
}

// Undoes the camera's position first, then its rotation; the object's scale plays no part.
glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    return glm::mat4_cast(glm::inverse(t.rotation())) *
           glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // The far plane stays beyond the near one, since equal planes would make the depth terms
    // divide by zero. Both projections are left-handed with depth from -1 to 1.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    if (orthographic) {
        const float h = orthographicSize;
        const float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad, aspect(),
                                 nearPlane, farPlane);
}

void Camera::onEnable() {
    world().system<CameraSystem>().add(*this);
}

void Camera::onDisable() {
    if (CameraSystem* cameras = world().findSystem<CameraSystem>())
        cameras->remove(*this);
}

}  // namespace sl
