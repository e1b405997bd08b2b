/*
 * Builds view and projection matrices and rotations for a camera that looks along its local +Z
 * axis, with +X right and +Y up. The view matrix flips Z to suit the projections, which look along
 * -Z; the two belong together.
 */
#include "frontend/CameraMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace sl::frontend {

glm::mat4 CameraMath::view(const Camera& camera) {
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
    const glm::mat4 mirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    // A point 5 units ahead has z = 5 in camera space and -5 after the mirror. The flip also
    // reverses triangle winding.
    return mirrorZ * glm::inverse(cameraToWorld);
}

glm::mat4 CameraMath::projection(const Camera& camera, float aspect) {
    const float fov = glm::radians(std::clamp(camera.verticalFovDegrees, 1.0f, 179.0f));
    const float nearPlane = std::max(camera.nearPlane, 1e-4f);
    // Keeps far beyond near, as equal planes would divide by zero.
    const float farPlane = std::max(camera.farPlane, nearPlane * 1.001f);
    if (camera.orthographic) {
        // The size is half the view height: 5 with aspect 2 shows 20 by 10 units.
        const float h = std::max(camera.orthographicSize, 1e-4f);
        const float w = h * (aspect > 0.0f ? aspect : 1.0f);
        return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspective(fov, aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

glm::mat4 CameraMath::viewProjection(const Camera& camera, float aspect) {
    return projection(camera, aspect) * view(camera);
}

glm::quat CameraMath::lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    // Written as a negation so that a NaN length also returns the identity rotation.
    if (!(length > 1e-6f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: any right vector will do, pick one that is stable.
        r = glm::cross(std::abs(f.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // The columns are the images of +X, +Y and +Z, matching right(), up() and forward().
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::vec3 CameraMath::forward(const Camera& camera) {
    return camera.rotation * glm::vec3(0, 0, 1);
}

glm::vec3 CameraMath::right(const Camera& camera) {
    return camera.rotation * glm::vec3(1, 0, 0);
}

glm::vec3 CameraMath::up(const Camera& camera) {
    return camera.rotation * glm::vec3(0, 1, 0);
}

}  // namespace sl::frontend
