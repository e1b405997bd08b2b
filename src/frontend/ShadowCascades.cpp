/*
 * Turns the camera's view into a run of depth slices and gives each one a matrix from the world to
 * the light's clip space. The fit takes the slice ends from the split step, finds the eight
 * corners of each slice and boxes them in the light's rotated space. Neighbouring slices share
 * their boundary depth, so the range is covered without gaps. Nothing is kept between calls.
 */
#include "frontend/ShadowCascades.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/CameraMath.h"

namespace sl::frontend {

namespace {

using Corners = std::array<glm::vec3, 8>;

// Gives the near four corners, then the far four. In perspective the half height grows with depth:
// a 90 degree field of view at depth 10 gives 10, and an aspect of 1.6 makes the half width 16. An
// orthographic view keeps one size at both depths.
Corners sliceCorners(const Camera& camera, float aspect, float nearDepth, float farDepth) {
    const glm::vec3 f = CameraMath::forward(camera);
    const glm::vec3 r = CameraMath::right(camera);
    const glm::vec3 u = CameraMath::up(camera);
    const float a = aspect > 0.0f ? aspect : 1.0f;
    const float tanHalf =
        std::tan(0.5f * glm::radians(std::clamp(camera.verticalFovDegrees, 1.0f, 179.0f)));
    Corners corners{};
    int i = 0;
    for (float depth : {nearDepth, farDepth}) {
        const float halfHeight =
            camera.orthographic ? std::max(camera.orthographicSize, 1e-4f) : depth * tanHalf;
        const float halfWidth = halfHeight * a;
        const glm::vec3 centre = camera.position + f * depth;
        for (float sy : {-1.0f, 1.0f}) {
            for (float sx : {-1.0f, 1.0f})
                corners[i++] = centre + r * (sx * halfWidth) + u * (sy * halfHeight);
        }
    }
    return corners;
}

}  // namespace

// A request of 3 falls to 2, and anything above 4 stays at 4.
int ShadowCascades::count(int requested) {
    if (requested >= 4)
        return 4;
    return requested >= 2 ? 2 : 1;
}

std::vector<float> ShadowCascades::splits(float nearDepth, float farDepth, int count) {
    const int n = ShadowCascades::count(count);
    const float lo = std::max(nearDepth, 0.01f);
    const float hi = std::max(farDepth, lo * 1.001f);
    std::vector<float> ends;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float even = lo + (hi - lo) * t;
        const float logarithmic = lo * std::pow(hi / lo, t);
        // Near 1, far 100 and two slices give an even split of 50.5 and a logarithmic one of 10,
        // so the first slice ends at 30.25. The last end is the far depth itself, free of
        // rounding.
        ends.push_back(i == n ? hi : 0.5f * (even + logarithmic));
    }
    return ends;
}

std::vector<ShadowCascade> ShadowCascades::fit(const Camera& camera, float aspect,
                                               const glm::vec3& lightDirection,
                                               const Shadows& shadows, int tileResolution) {
    std::vector<ShadowCascade> out;
    const float length = glm::length(lightDirection);
    // The comparisons are negated so that NaN is refused too.
    if (!shadows.enabled || !(shadows.distance > 0.0f) || !(length > 1e-6f) || tileResolution <= 0)
        return out;
    const glm::vec3 dir = lightDirection / length;
    const float nearDepth = std::max(camera.nearPlane, 0.01f);
    const float farDepth = std::min(shadows.distance, std::max(camera.farPlane, nearDepth));
    if (farDepth <= nearDepth)
        return out;
    // The light's rotation only: boxes are placed in this space, so a stable box can be moved
    // by whole texels.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);

    float sliceNear = nearDepth;
    for (float sliceFar : splits(nearDepth, farDepth, shadows.cascades)) {
        const Corners corners = sliceCorners(camera, aspect, sliceNear, sliceFar);
        glm::vec3 lo(1e30f);
        glm::vec3 hi(-1e30f);
        glm::mat4 projection(1.0f);
        if (shadows.stableFit) {
            glm::vec3 centre(0.0f);
            for (const glm::vec3& c : corners)
                centre += c / 8.0f;
            float radius = 0.0f;
            for (const glm::vec3& c : corners)
                radius = std::max(radius, glm::length(c - centre));
            // Whole sixteenths, so the box keeps its size while the view turns.
            radius = std::ceil(radius * 16.0f) / 16.0f;
            const glm::vec3 at = glm::vec3(lightView * glm::vec4(centre, 1.0f));
            // With radius 8 and 1024 texels a texel is 0.015625, so a centre at 10.02 snaps down
            // to 10.015625. Moving the box by whole texels keeps shadow edges from shimmering as
            // the camera moves.
            const float texel = 2.0f * radius / static_cast<float>(tileResolution);
            const float x = std::floor(at.x / texel) * texel;
            const float y = std::floor(at.y / texel) * texel;
            lo = glm::vec3(x - radius, y - radius, at.z - radius);
            hi = glm::vec3(x + radius, y + radius, at.z + radius);
        } else {
            for (const glm::vec3& c : corners) {
                const glm::vec3 p = glm::vec3(lightView * glm::vec4(c, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        // The light looks down its -z: nearer the light is higher z.
        projection = glm::ortho(lo.x, hi.x, lo.y, hi.y, -(hi.z + kCasterReach), -lo.z);
        // Corners with light-space z from -20 to 5 give a near plane of -65 and a far plane of 20,
        // as the caster reach adds 60 towards the light.
        out.push_back({projection * lightView, sliceNear, sliceFar});
        sliceNear = sliceFar;
    }
    return out;
}

}  // namespace sl::frontend
