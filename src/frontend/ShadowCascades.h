#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

// One cascade of the sun's shadow map: what the light sees of one slice of the view.
struct ShadowCascade {
    glm::mat4 viewProjection{1.0f};  // world to the light's clip space (-1..1 on every axis)
    float nearDepth = 0.0f;          // the slice along the camera's forward axis, metres
    float farDepth = 0.0f;
};

// Splits the view from the camera's near plane to the shadow distance into cascades and fits an
// orthographic light box to each. Pure arithmetic, so it is tested without a GL context.
class ShadowCascades {
public:
    static constexpr int kMaxCascades = 4;
    // How far beyond a slice, towards the light, a caster may stand and still cast into it.
    static constexpr float kCasterReach = 60.0f;

    // 1, 2 or 4 (what the settings store: 0 and 1 mean one map).
    static int count(int requested);
    // Slice ends from near to far, blending even and logarithmic spacing.
    static std::vector<float> splits(float nearDepth, float farDepth, int count);
    // `tileResolution` is each cascade's size in texels (for the stable fit's snapping). Empty
    // when shadows are off, reach nothing or the light has no direction.
    static std::vector<ShadowCascade> fit(const Camera& camera, float aspect,
                                          const glm::vec3& lightDirection, const Shadows& shadows,
                                          int tileResolution);
};

}  // namespace sl::frontend
