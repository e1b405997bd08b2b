/*
 * Checks how a camera's view is cut into depth slices and how each slice gets a light-space box
 * for its shadows. Small helpers build one battle camera and one set of shadow settings, which the
 * tests hand to the fit with a sun direction and a map size in texels. The results are judged
 * mostly through the returned matrices: known points are projected and must land inside the clip
 * cube. Other tests compare the stable fit with the close one and cover inputs that yield no
 * cascades.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/CameraMath.h"
#include "frontend/ShadowCascades.h"

namespace sl::frontend {
namespace {

constexpr float kAspect = 16.0f / 9.0f;
const glm::vec3 kSun{0.3f, -1.0f, 0.5f};

Camera battleCamera(glm::vec3 position = {0, 30, -45}) {
    Camera c;
    c.position = position;
    c.rotation = CameraMath::lookRotation(glm::vec3(0, -30, 45));
    c.verticalFovDegrees = 60.0f;
    c.nearPlane = 0.3f;
    c.farPlane = 1000.0f;
    return c;
}

Shadows shadows(int cascades, bool stable, float distance = 80) {
    Shadows s;
    s.enabled = true;
    s.distance = distance;
    s.cascades = cascades;
    s.stableFit = stable;
    return s;
}

// A point of the view at `depth` along the camera's forward axis, towards a corner.
glm::vec3 viewPoint(const Camera& c, float depth, float sx, float sy) {
    // Half the height of the view grows with depth: at 80 with 60 degrees it is 80 * tan(30
    // degrees), about 46.2, and the aspect makes half the width about 82.1.
    const float halfHeight = depth * std::tan(glm::radians(c.verticalFovDegrees) / 2);
    return c.position + CameraMath::forward(c) * depth +
           CameraMath::right(c) * (sx * halfHeight * kAspect) +
           CameraMath::up(c) * (sy * halfHeight);
}

bool inside(const glm::mat4& viewProjection, const glm::vec3& p) {
    const glm::vec4 q = viewProjection * glm::vec4(p, 1.0f);
    const float e = 1e-3f;
    return std::abs(q.x / q.w) <= 1 + e && std::abs(q.y / q.w) <= 1 + e &&
           std::abs(q.z / q.w) <= 1 + e;
}

TEST(ShadowCascadesTest, SlicesCoverTheViewUpToTheShadowDistance) {
    EXPECT_EQ(ShadowCascades::count(0), 1) << "the settings store cascades halved";
    EXPECT_EQ(ShadowCascades::count(3), 2);
    EXPECT_EQ(ShadowCascades::count(8), 4);
    const std::vector<float> ends = ShadowCascades::splits(0.3f, 80, 4);
    ASSERT_EQ(ends.size(), 4u);
    for (std::size_t i = 1; i < ends.size(); ++i)
        EXPECT_LT(ends[i - 1], ends[i]);
    EXPECT_FLOAT_EQ(ends.back(), 80);
    // Four equal slices of 80 would end the first one just past 20, so an even split fails here.
    EXPECT_LT(ends[0], 20) << "the nearest slice is the finest";
}

struct FitCase {
    int cascades;
    bool stable;
};

class ShadowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ShadowFit, EveryCascadeSeesItsWholeSliceAndTheCastersAboveIt) {
    const Camera camera = battleCamera();
    const auto fitted = ShadowCascades::fit(camera, kAspect, kSun,
                                            shadows(GetParam().cascades, GetParam().stable), 1024);
    ASSERT_EQ(fitted.size(), static_cast<std::size_t>(ShadowCascades::count(GetParam().cascades)));
    EXPECT_FLOAT_EQ(fitted.front().nearDepth, camera.nearPlane);
    EXPECT_FLOAT_EQ(fitted.back().farDepth, 80);
    for (const ShadowCascade& c : fitted) {
        // Twelve points for a cascade: the four corners of the view at its near, middle and far
        // depth.
        for (float depth : {c.nearDepth, (c.nearDepth + c.farDepth) / 2, c.farDepth}) {
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    const glm::vec3 p = viewPoint(camera, depth, sx, sy);
                    EXPECT_TRUE(inside(c.viewProjection, p)) << depth;
                    // A caster standing towards the sun from the slice still casts into it.
                    EXPECT_TRUE(inside(c.viewProjection, p - glm::normalize(kSun) * 40.0f));
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fits, ShadowFit,
                         ::testing::Values(FitCase{1, true}, FitCase{2, true}, FitCase{4, true},
                                           FitCase{1, false}, FitCase{4, false}));

TEST(ShadowCascadesTest, TheStableFitMovesByWholeTexelsAndKeepsItsSize) {
    // A point of the ground lands on the same place within a texel however the view slides,
    // so shadow edges stay put instead of crawling.
    const int texels = 1024;
    const glm::vec3 ground{3.7f, 0, 12.1f};
    // A fraction lies between 0 and 1, so -1 marks the first pass, which has nothing to compare
    // with; each later pass is checked against the one before.
    float fraction = -1;
    float width = -1;
    for (float x : {0.0f, 0.13f, 0.61f, 2.9f, 7.05f}) {
        const auto fitted = ShadowCascades::fit(battleCamera({x, 30, -45}), kAspect, kSun,
                                                shadows(1, true), texels);
        ASSERT_EQ(fitted.size(), 1u);
        const glm::vec4 q = fitted[0].viewProjection * glm::vec4(ground, 1.0f);
        // Clip x from -1 to 1 becomes 0 to 1024 texels. Only the part after the point is compared,
        // as moves by whole texels are allowed: 300.25 and 298.25 agree, 300.75 does not.
        const float texel = (q.x / q.w + 1) / 2 * texels;
        const float f = texel - std::floor(texel);
        // This one entry mixes the box's scale with the turn of its x axis. Sun and camera
        // rotation are the same in each pass, so a change here points to a change of size.
        const float w = 2.0f / fitted[0].viewProjection[0][0];
        if (fraction >= 0) {
            EXPECT_NEAR(f, fraction, 2e-2f) << x;
            EXPECT_NEAR(w, width, 1e-3f) << x;
        }
        fraction = f;
        width = w;
    }
}

// Width times height of a cascade's box, in square metres.
float boxArea(const glm::mat4& m) {
    // Indices are column first, so this gathers a row. The rows of a rotation have length 1, which
    // leaves the scale 2 / width: a box 100 wide gives 0.02, and 2 / 0.02 is 100 again.
    const float sx = glm::length(glm::vec3(m[0][0], m[1][0], m[2][0]));
    const float sy = glm::length(glm::vec3(m[0][1], m[1][1], m[2][1]));
    return (2.0f / sx) * (2.0f / sy);
}

TEST(ShadowCascadesTest, TheCloseFitIsTighterThanTheStableOne) {
    const Camera camera = battleCamera();
    const auto close = ShadowCascades::fit(camera, kAspect, kSun, shadows(1, false), 1024);
    const auto stable = ShadowCascades::fit(camera, kAspect, kSun, shadows(1, true), 1024);
    ASSERT_EQ(close.size(), 1u);
    ASSERT_EQ(stable.size(), 1u);
    EXPECT_LT(boxArea(close[0].viewProjection), 0.8f * boxArea(stable[0].viewProjection));
}

TEST(ShadowCascadesTest, NoShadowsWhenOffOutOfReachOrWithoutASunDirection) {
    const Camera camera = battleCamera();
    Shadows off = shadows(2, true);
    off.enabled = false;
    EXPECT_TRUE(ShadowCascades::fit(camera, kAspect, kSun, off, 1024).empty());
    EXPECT_TRUE(ShadowCascades::fit(camera, kAspect, kSun, shadows(2, true, 0), 1024).empty());
    EXPECT_TRUE(ShadowCascades::fit(camera, kAspect, kSun, shadows(2, true, 0.1f), 1024).empty())
        << "nearer than the near plane";
    // A zero vector has no direction to normalise, so the fit must return nothing instead of boxes
    // full of NaN.
    EXPECT_TRUE(ShadowCascades::fit(camera, kAspect, glm::vec3(0), shadows(2, true), 1024).empty());
    // Straight down is parallel to the world's up axis, where the cross product of the two
    // vanishes; the fit still has to find side axes.
    EXPECT_EQ(
        ShadowCascades::fit(camera, kAspect, glm::vec3(0, -1, 0), shadows(2, true), 1024).size(),
        2u)
        << "a sun straight overhead still has a box";
}

}  // namespace
}  // namespace sl::frontend
