#pragma once

#include <glm/mat4x4.hpp>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ray.h"
#include "engine/TypeRegistry.h"

namespace sl {

class World;

// A view into the world. Screen points are pixels of world.screen() with (0, 0) at the bottom
// left and y up; viewport points run from (0, 0) to (1, 1) the same way. The z of a screen or
// viewport point is the depth along the camera's forward axis, in world units (negative behind
// the camera).
//
// Camera space is left-handed like the world: +x right, +y up, the camera looking along +z.
// viewMatrix() takes world points into camera space; projectionMatrix() takes camera space to
// clip space with depth -1 at the near plane and +1 at the far plane (OpenGL's range), so
// projectionMatrix() * viewMatrix() can go straight to a GL vertex shader.
class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    static void reflect(TypeBuilder<Camera>& t) {
        t.field("fieldOfView", &Camera::fieldOfView)
            .field("nearClipPlane", &Camera::nearClipPlane)
            .field("farClipPlane", &Camera::farClipPlane)
            .field("orthographic", &Camera::orthographic)
            .field("orthographicSize", &Camera::orthographicSize)
            .field("backgroundColor", &Camera::backgroundColor)
            .field("depth", &Camera::depth);
    }

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height, world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0;  // drawing order: lower first

    // The earliest-created enabled camera on an active object tagged "MainCamera"; nullptr if
    // none.
    static Camera* main(World& world);

    float aspect() const;  // screen width / height

    // From the near plane through the point; the direction has unit length.
    Ray screenPointToRay(Vec2 screenPixels) const;
    Ray viewportPointToRay(Vec2 viewport) const;
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    // z gives the depth in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screenPixels) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screenPixels) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    void onEnable() override;
    void onDisable() override;

private:
    float tanHalfFov() const;
    // Camera-space point seen at viewport (x, y) and depth z.
    Vec3 viewportToCamera(Vec3 viewport) const;
};

}  // namespace sl
