/*
 * Holds the math helpers to fixed conventions: angles in degrees, +z forward, +x right, +y up, and
 * roll before pitch before yaw. Most tests run a table of inputs with results worked out by hand;
 * others check a property over many inputs, such as angles that rebuild the same rotation or noise
 * that stays within 0 and 1. Rotations are compared through expectSameRotation() and vectors
 * through expectNear(), because exact equality would fail on rounding.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Random.h"

namespace {

using namespace sl;
using namespace sl::math;

constexpr float kEps = 1e-4f;
const Vec3 kForward(0.0f, 0.0f, 1.0f);
const Vec3 kRight(1.0f, 0.0f, 0.0f);
const Vec3 kUp(0.0f, 1.0f, 0.0f);

std::string text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

void expectNear(Vec3 actual, Vec3 expected, float eps = kEps) {
    EXPECT_LT(glm::distance(actual, expected), eps) << text(actual) << " vs " << text(expected);
}

// q and -q are the same rotation.
void expectSameRotation(Quat a, Quat b) {
    // The absolute dot product of two unit quaternions is the cosine of half the angle between
    // them, so 1 means the same rotation. The tolerance of 1e-5 lets through about half a degree.
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, 1e-5f);
}

// One turn: euler holds degrees about x, y and z, and input is the vector to be turned.
struct TurnCase {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

TEST(MathTest, EulerTurnsAxesLikeTheGame) {
    const std::vector<TurnCase> cases = {
        {{0, 90, 0}, kForward, {1, 0, 0}},    // yaw right
        {{0, -90, 0}, kForward, {-1, 0, 0}},  // yaw left
        {{0, 180, 0}, kForward, {0, 0, -1}},
        {{90, 0, 0}, kForward, {0, -1, 0}},  // pitch down
        {{-90, 0, 0}, kForward, {0, 1, 0}},  // pitch up
        {{0, 0, 90}, kForward, kForward},    // roll keeps the view
        {{0, 0, 90}, kRight, {0, 1, 0}},
        // Combined: z applies first, then x, then y.
        {{90, 90, 0}, kForward, {0, -1, 0}},  // x then y; y first would give (1, 0, 0)
        {{90, 0, 90}, kRight, {0, 0, 1}},     // z then x; x first would give (0, 1, 0)
        {{0, 90, 90}, kUp, {0, 0, 1}},        // z then y; y first would give (-1, 0, 0)
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE("euler " + text(c.euler) + " on " + text(c.input));
        expectNear(euler(c.euler) * c.input, c.expected);
    }
}

TEST(MathTest, EulerComposesYawPitchRoll) {
    const Vec3 angles(30.0f, 40.0f, 50.0f);
    const Vec3 p(0.3f, -1.2f, 2.0f);
    // The innermost factor acts first: roll about z, then pitch about x, then yaw about y.
    const Vec3 byHand = angleAxis(angles.y, kUp) *
                        (angleAxis(angles.x, kRight) * (angleAxis(angles.z, kForward) * p));
    expectNear(euler(angles) * p, byHand);
}

TEST(MathTest, EulerAnglesGiveBackCanonicalAngles) {
    // Each pitch (x) here is below 90 or above 270. In that range a rotation has one set of angles
    // within 0 to 360, so the same numbers must come back.
    const std::vector<Vec3> cases = {{0, 0, 0},      {10, 20, 30},  {45, 90, 0},    {80, 200, 300},
                                     {300, 45, 180}, {271, 350, 5}, {0, 359.5f, 0}, {1, 0, 359},
                                     {89, 10, 10},   {359, 1, 1}};
    for (const Vec3& angles : cases) {
        SCOPED_TRACE(text(angles));
        const Vec3 back = eulerAngles(euler(angles));
        // Compare as directions on the circle so that 359.99 and 0 count as equal.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(deltaAngle(back[i], angles[i]), 0.0f, 0.01f) << "component " << i;
        }
    }
}

TEST(MathTest, EulerAnglesAlwaysRebuildTheSameRotation) {
    // Here the angles themselves may change: (120, 0, 0) is the same rotation as (60, 180, 180),
    // and at a pitch of 90 or 270 yaw and roll turn about one axis. So the test compares the
    // rebuilt rotation instead.
    std::vector<Vec3> cases = {{120, 0, 0}, {180, 90, 0},  {-30, -60, -90}, {720, 45, -45},
                               {90, 30, 0}, {270, 30, 10}, {90, 0, 45}};
    // The fixed seed gives the same 200 cases on every run, so a failure can be repeated.
    Random random(11);
    for (int i = 0; i < 200; ++i) {
        cases.emplace_back(random.range(-360.0f, 360.0f), random.range(-360.0f, 360.0f),
                           random.range(-360.0f, 360.0f));
    }
    for (const Vec3& angles : cases) {
        SCOPED_TRACE(text(angles));
        const Quat q = euler(angles);
        const Vec3 back = eulerAngles(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The upper end is excluded: a full turn has to be reported as 0.
            EXPECT_LT(back[i], 360.0f);
        }
        expectSameRotation(euler(back), q);
    }
}

TEST(MathTest, AngleAxisWithZeroAxisIsNoTurn) {
    // A zero axis cannot be normalised, so the result has to be the identity rather than NaN.
    expectSameRotation(angleAxis(45.0f, Vec3(0.0f)), Quat(1, 0, 0, 0));
    // The length of the axis, here 5, must not change the size of the turn.
    expectSameRotation(angleAxis(90.0f, Vec3(0, 5, 0)), euler({0, 90, 0}));
}

TEST(MathTest, LookRotationFacesTheDirection) {
    // Straight up and straight down are parallel to the usual up vector, which leaves no sideways
    // axis to derive. The last entry is short but not zero and must still count as a direction.
    const std::vector<Vec3> directions = {{1, 0, 0}, {0, 0, -1}, {3, 4, 5},    {-1, -1, 0.5f},
                                          {0, 1, 0}, {0, -2, 0}, {0, 0, 1e-3f}};
    for (const Vec3& d : directions) {
        SCOPED_TRACE(text(d));
        const Quat q = lookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expectNear(forward(q), glm::normalize(d));
        // Close to the vertical there is no clear upright position, so only the forward direction
        // is checked there.
        if (std::fabs(glm::normalize(d).y) < 0.99f) {
            // Upright: no roll, and up stays on the sky side.
            EXPECT_NEAR(right(q).y, 0.0f, kEps);
            EXPECT_GT(up(q).y, 0.0f);
        }
    }
}

TEST(MathTest, LookRotationHonoursUpAndZeroForward) {
    // Asking for +x as up while looking along +z forces a roll of a quarter turn.
    const Quat q = lookRotation(kForward, kRight);
    expectNear(forward(q), kForward);
    expectNear(up(q), kRight);
    expectSameRotation(lookRotation(Vec3(0.0f)), Quat(1, 0, 0, 0));
}

TEST(MathTest, DirectionsOfARotation) {
    const Quat q = euler({0, 90, 0});
    expectNear(forward(q), {1, 0, 0});
    // A yaw of 90 swings +z onto +x, and so +x onto -z.
    expectNear(right(q), {0, 0, -1});
    expectNear(up(q), kUp);
}

TEST(MathTest, MoveTowardsNeverOvershoots) {
    const Vec3 target(3, 4, 0);
    Vec3 at(0.0f);
    float lastGap = distance(at, target);
    int steps = 0;
    while (at != target && steps < 100) {
        at = moveTowards(at, target, 0.7f);
        const float gap = distance(at, target);
        EXPECT_LE(gap, lastGap);
        // Every step closes the gap by the full 0.7, except the last, which closes what is left.
        EXPECT_NEAR(lastGap - gap, std::min(0.7f, lastGap), kEps);
        lastGap = gap;
        ++steps;
    }
    // Exact equality matters: callers can loop until they arrive, as this test does, and a tiny
    // remainder would keep them going.
    EXPECT_EQ(at, target);
    // Seven steps cover 4.9 of the 5 units and the eighth covers the last 0.1.
    EXPECT_EQ(steps, 8);  // 5 units in steps of 0.7

    EXPECT_EQ(moveTowards(1.0f, 2.0f, 5.0f), 2.0f);
    EXPECT_EQ(moveTowards(1.0f, 2.0f, 0.25f), 1.25f);
    EXPECT_EQ(moveTowards(2.0f, 1.0f, 0.25f), 1.75f);
    EXPECT_EQ(moveTowards(-1.0f, -1.0f, 0.0f), -1.0f);
}

struct ScalarCase {
    const char* what;
    float actual;
    float expected;
};

TEST(MathTest, ScalarHelpersFollowGameSemantics) {
    // Some results worked out: inverseLerp(4, 2, 3.5) is -0.5 / -2 = 0.25. pingPong(4, 3) is 1
    // past the top, so it has come back to 2, and 7 is 1 into the next round trip of 6.
    // lerpAngle(350, 10, 0.5) adds half of the short way of 20 and gives 360, not wrapped to 0.
    const std::vector<ScalarCase> cases = {
        {"lerp mid", lerp(2, 4, 0.5f), 3},
        {"lerp clamps low", lerp(2, 4, -1), 2},
        {"lerp clamps high", lerp(2, 4, 3), 4},
        {"inverseLerp", inverseLerp(2, 4, 3), 0.5f},
        {"inverseLerp clamps", inverseLerp(2, 4, 10), 1},
        {"inverseLerp reversed", inverseLerp(4, 2, 3.5f), 0.25f},
        {"inverseLerp equal ends", inverseLerp(2, 2, 3), 0},
        {"clamp", clamp(5, 0, 3), 3},
        {"clamp low", clamp(-5, 0, 3), 0},
        {"clamp01", clamp01(0.25f), 0.25f},
        {"repeat", repeat(7, 3), 1},
        {"repeat negative", repeat(-1, 3), 2},
        {"repeat zero length", repeat(5, 0), 0},
        {"pingPong rising", pingPong(1, 3), 1},
        {"pingPong falling", pingPong(4, 3), 2},
        {"pingPong wraps", pingPong(7, 3), 1},
        {"deltaAngle", deltaAngle(10, 350), -20},
        {"deltaAngle wrap", deltaAngle(350, 10), 20},
        {"deltaAngle half", deltaAngle(0, 180), 180},
        {"deltaAngle many turns", deltaAngle(0, 725), 5},
        {"lerpAngle short way", lerpAngle(350, 10, 0.5f), 360},
        {"lerpAngle clamps", lerpAngle(0, 90, 2), 90},
    };
    for (const ScalarCase& c : cases) {
        EXPECT_NEAR(c.actual, c.expected, kEps) << c.what;
    }
}

TEST(MathTest, SmoothDampSettlesOnTargetWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        // The function keeps its state in velocity, which must be passed back unchanged on the
        // next call. 300 frames are 5 seconds, over 16 times the smoothing time of 0.3.
        value = smoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    float capped = 0.0f;
    float cappedVelocity = 0.0f;
    capped = smoothDamp(capped, 100.0f, cappedVelocity, 1.0f, 0.1f, 5.0f);
    // A top speed of 5 allows at most 0.5 units in 0.1 seconds, however far away the target is.
    EXPECT_LE(capped, 5.0f * 0.1f + kEps);
    // With no time elapsed the value must stay put; a division by the time step would give NaN
    // here.
    EXPECT_EQ(smoothDamp(3.0f, 10.0f, velocity, 0.3f, 0.0f), 3.0f);
}

TEST(MathTest, RotationStepsAndAngles) {
    const Quat from = euler({0, 0, 0});
    const Quat to = euler({0, 90, 0});
    EXPECT_NEAR(angle(from, to), 90.0f, kEps);
    EXPECT_NEAR(angle(to, to), 0.0f, kEps);
    EXPECT_NEAR(angle(from, euler({0, 270, 0})), 90.0f, 1e-3f);  // the short way round

    const Quat step = rotateTowards(from, to, 30.0f);
    EXPECT_NEAR(angle(from, step), 30.0f, 1e-3f);
    EXPECT_NEAR(angle(step, to), 60.0f, 1e-3f);
    // A limit of 200 degrees is more than the 90 between them, so the turn ends on the target.
    expectSameRotation(rotateTowards(from, to, 200.0f), to);

    expectSameRotation(slerp(from, to, 0.5f), euler({0, 45, 0}));
    // The factor is clamped to 1, so 2 does not turn past the target.
    expectSameRotation(slerp(from, to, 2.0f), to);
    expectNear(lerp(Vec3(0), Vec3(2, 4, 6), 0.5f), Vec3(1, 2, 3));
}

TEST(MathTest, ColoursLerpAndConvertFromHsv) {
    const Color mid = lerp(Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1), 0.5f);
    EXPECT_NEAR(glm::distance(mid, Color(0.5f, 0.25f, 0, 0.5f)), 0.0f, kEps);

    struct HsvCase {
        float h, s, v;
        Color expected;
    };
    // Hue is a fraction of the colour circle: 1/3 is green, 2/3 is blue, and 1 is red again like
    // 0. Saturation 0.5 at value 1 lifts the lowest channel to 1 * (1 - 0.5) = 0.5. With
    // saturation 0 the hue has no effect and the result is grey.
    const std::vector<HsvCase> cases = {
        {0, 1, 1, {1, 0, 0, 1}},          {1.0f / 3, 1, 1, {0, 1, 0, 1}},
        {2.0f / 3, 1, 1, {0, 0, 1, 1}},   {1.0f / 6, 1, 1, {1, 1, 0, 1}},
        {0.5f, 0.5f, 1, {0.5f, 1, 1, 1}}, {0.3f, 0, 0.25f, {0.25f, 0.25f, 0.25f, 1}},
        {1, 1, 1, {1, 0, 0, 1}},
    };
    for (const HsvCase& c : cases) {
        const Color got = hsvToRgb(c.h, c.s, c.v);
        EXPECT_NEAR(glm::distance(got, c.expected), 0.0f, kEps) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(MathTest, TrsScalesThenRotatesThenMoves) {
    const Vec3 position(1, 2, 3);
    const Quat rotation = euler({0, 90, 0});
    const Vec3 scale(2, 3, 4);
    const Vec3 point(1, 1, 1);
    const Vec4 moved = trs(position, rotation, scale) * Vec4(point, 1.0f);
    // Scaling gives (2, 3, 4), the yaw of 90 turns that into (4, 3, -2), and moving ends at (5, 5,
    // 1). Rotating before scaling would end at (3, 5, -1), so the uneven scale exposes a wrong
    // order.
    expectNear(Vec3(moved), position + rotation * (scale * point));
    EXPECT_NEAR(moved.w, 1.0f, kEps);
}

TEST(MathTest, PerlinNoiseIsBoundedSmoothAndVaried) {
    // The origins cover negative coordinates and large ones; near 65000 neighbouring floats are
    // 1/256 apart, so little precision is left for the fraction.
    for (float originX : {0.0f, -37.3f, 65000.0f}) {
        SCOPED_TRACE(originX);
        double sum = 0.0;
        double sumSquares = 0.0;
        int count = 0;
        float biggestStep = 0.0f;
        for (int i = 0; i < 150; ++i) {
            for (int j = 0; j < 150; ++j) {
                // The uneven steps make the samples fall at different places inside the unit cells
                // instead of repeating the same few.
                const float x = originX + i * 0.173f;
                const float y = j * 0.219f;
                const float n = perlinNoise(x, y);
                ASSERT_GE(n, 0.0f);
                ASSERT_LE(n, 1.0f);
                biggestStep = std::max(biggestStep, std::fabs(perlinNoise(x + 0.01f, y) - n));
                sum += n;
                sumSquares += n * n;
                ++count;
            }
        }
        const double mean = sum / count;
        // Standard deviation, from the mean of the squares less the square of the mean. A constant
        // 0.5 would pass the check on the mean but fail the one on the spread.
        const double spread = std::sqrt(sumSquares / count - mean * mean);
        EXPECT_NEAR(mean, 0.5, 0.05);
        EXPECT_GT(spread, 0.05);
        EXPECT_LT(biggestStep, 0.05f);  // a tiny move changes the noise only a little
    }
    // The same point must give the same value, so the noise may not depend on earlier calls.
    EXPECT_EQ(perlinNoise(1.3f, 2.7f), perlinNoise(1.3f, 2.7f));
}

}  // namespace
