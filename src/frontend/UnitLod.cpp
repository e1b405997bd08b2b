/*
 * Measures bounding spheres against one camera: how many pixels they span and whether they touch
 * the view volume. The constructor works out once what depends on the camera and drawable, so a
 * change to either needs a new object. detailFor() uses no camera state, just the sizes measured
 * before.
 */
#include "frontend/UnitLod.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "frontend/CameraMath.h"

namespace sl::frontend {

UnitLod::UnitLod(const Camera& camera, int drawableWidth, int drawableHeight)
    : _position(camera.position),
      _forward(CameraMath::forward(camera)),
      _near(std::max(camera.nearPlane, 1e-3f)),
      _orthographic(camera.orthographic) {
    // Held at 1 or more, so a drawable of zero size does not divide by zero.
    const float height = static_cast<float>(std::max(drawableHeight, 1));
    const float aspect = static_cast<float>(std::max(drawableWidth, 1)) / height;
    if (_orthographic) {
        _pixelsPerUnit = height / (2.0f * std::max(camera.orthographicSize, 1e-4f));
    } else {
        const float halfFov =
            0.5f * glm::radians(std::clamp(camera.verticalFovDegrees, 1.0f, 179.0f));
        // At 90 degrees and 1000 pixels of height the tangent is 1, so a unit length spans 500
        // pixels at depth 1 and 50 at depth 10.
        _pixelsPerUnit = height / (2.0f * std::tan(halfFov));
    }
    // The view volume's planes straight from the combined matrix: each row sum or difference.
    const glm::mat4 m = CameraMath::viewProjection(camera, aspect);
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    _planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (glm::vec4& p : _planes) {
        // With normals of length 1 the plane test in visible() gives a distance that can be
        // compared with a radius.
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) {
            p /= length;
        }
    }
}

float UnitLod::pixelsAcross(const glm::vec3& centre, float radius) const {
    if (_orthographic) {
        return 2.0f * radius * _pixelsPerUnit;
    }
    // A centre beside or behind the camera counts as lying on the near plane, which gives a large
    // size instead of a negative one.
    const float depth = std::max(glm::dot(centre - _position, _forward), _near);
    return 2.0f * radius * _pixelsPerUnit / depth;
}

bool UnitLod::visible(const glm::vec3& centre, float radius) const {
    // A sphere is dropped when it lies wholly outside one plane; near a corner of the volume one
    // may pass though it is out of view.
    for (const glm::vec4& p : _planes) {
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
            return false;
        }
    }
    return true;
}

UnitDetail UnitLod::detailFor(float pixelsAcross, float roundRadiusPixels) {
    if (pixelsAcross < kImpostorPixels) {
        return UnitDetail::Impostor;
    }
    return roundRadiusPixels >= kFullRoundPixels ? UnitDetail::Full : UnitDetail::Coarse;
}

}  // namespace sl::frontend
