/*
 * Vector, rotation, easing and colour helpers over glm, with angles in degrees, +Z as forward, +X
 * as right and +Y as up. The functions are stateless; smoothDamp keeps its velocity in the
 * caller's variable between calls. Zero axes, zero directions and empty ranges get a fixed answer
 * before any division by them. The interpolations pass t through clamp01, so they do not run past
 * their ends.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/noise.hpp>
#include <glm/mat3x3.hpp>

namespace sl::math {

namespace {

constexpr float kTinyLength = 1e-6f;

float wrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 here and becomes 270 below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // -tiny + 360 rounds to 360 itself.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Shortest arc turning unit vector from onto unit vector to.
Quat fromToRotation(Vec3 from, Vec3 to) {
    const float cosine = glm::dot(from, to);
    // Near opposite, both 1 + cosine and the cross product approach zero, leaving nothing to
    // normalize in the general case below.
    if (cosine < -1.0f + kTinyLength) {
        // Opposite: any axis across from will do; prefer up so that the turn is a yaw.
        Vec3 axis = glm::cross(Vec3(0.0f, 1.0f, 0.0f), from);
        // from lies along the up axis itself, so the cross product with up vanishes and x serves
        // instead.
        if (glm::length(axis) < kTinyLength) {
            axis = glm::cross(Vec3(1.0f, 0.0f, 0.0f), from);
        }
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(from, to);
    // For an angle a, 1 + cos(a) and sin(a) are in the ratio of cos(a/2) to sin(a/2), so
    // normalizing yields the half-angle quaternion without trigonometry. At 90 degrees, w is 1 and
    // the axis length 1, both becoming 0.707.
    return glm::normalize(Quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

}  // namespace

Quat euler(Vec3 degrees) {
    // The rightmost factor acts first: z, then x, then y. eulerAngles relies on this order.
    return angleAxis(degrees.y, Vec3(0.0f, 1.0f, 0.0f)) *
           angleAxis(degrees.x, Vec3(1.0f, 0.0f, 0.0f)) *
           angleAxis(degrees.z, Vec3(0.0f, 0.0f, 1.0f));
}

Vec3 eulerAngles(Quat rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: at(row, column).
    auto at = [&m](int row, int column) { return m[column][row]; };
    // For Ry * Rx * Rz the (1, 2) element is -sin(x).
    const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Gimbal lock: y and z turn about the same axis, so z takes none of it.
        x = sinX > 0.0f ? glm::half_pi<float>() : -glm::half_pi<float>();
        // With z taken as 0 the first column is (cos y, 0, -sin y), which gives y directly.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return Vec3(wrapDegrees(x * kRad2Deg), wrapDegrees(y * kRad2Deg), wrapDegrees(z * kRad2Deg));
}

Quat angleAxis(float degrees, Vec3 axis) {
    const float length = glm::length(axis);
    if (length < kTinyLength) {
        return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return glm::angleAxis(degrees * kDeg2Rad, axis / length);
}

Quat lookRotation(Vec3 forwardDirection, Vec3 upDirection) {
    const float length = glm::length(forwardDirection);
    if (length < kTinyLength) {
        return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const Vec3 f = forwardDirection / length;
    const Vec3 r = glm::cross(upDirection, f);
    const float rightLength = glm::length(r);
    // Up runs parallel to forward, so it cannot fix the roll; the shortest turn from +Z is used
    // instead.
    if (rightLength < kTinyLength) {
        return fromToRotation(Vec3(0.0f, 0.0f, 1.0f), f);
    }
    const Vec3 rightAxis = r / rightLength;
    // Recomputed because upDirection need not be perpendicular to f; the matrix must be
    // orthonormal to convert to a quaternion.
    const Vec3 upAxis = glm::cross(f, rightAxis);
    return glm::normalize(glm::quat_cast(glm::mat3(rightAxis, upAxis, f)));
}

Vec3 forward(Quat rotation) {
    return rotation * Vec3(0.0f, 0.0f, 1.0f);
}
Vec3 right(Quat rotation) {
    return rotation * Vec3(1.0f, 0.0f, 0.0f);
}
Vec3 up(Quat rotation) {
    return rotation * Vec3(0.0f, 1.0f, 0.0f);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 toTarget = target - current;
    const float gap = glm::length(toTarget);
    // A zero gap has to return here, or the division below would be 0 / 0. A negative maxDelta
    // moves away from the target.
    if (gap == 0.0f || (maxDelta >= 0.0f && gap <= maxDelta)) {
        return target;
    }
    return current + toTarget / gap * maxDelta;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec4 lerp(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * clamp01(t);
}

Quat slerp(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float inverseLerp(float a, float b, float value) {
    // Guards against 0 / 0. Reversed ranges work: a = 10, b = 0, value = 7.5 gives 0.25.
    if (a == b) {
        return 0.0f;
    }
    return clamp01((value - a) / (b - a));
}

float clamp(float value, float lo, float hi) {
    if (value < lo) {
        return lo;
    }
    if (value > hi) {
        return hi;
    }
    return value;
}

float clamp01(float value) {
    return clamp(value, 0.0f, 1.0f);
}

float repeat(float t, float length) {
    if (length == 0.0f) {
        return 0.0f;
    }
    // floor rather than fmod makes negative input wrap upwards: t = -30 with length 360 gives 330.
    // The clamp catches rounding at the ends.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
    const float wrapped = repeat(t, length * 2.0f);
    // Folds the second half of the doubled range back: t = 5, length = 3 gives 3 - |5 - 3| = 1.
    return length - std::fabs(wrapped - length);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // A paused frame leaves velocity untouched, so the motion resumes where it left off.
    if (deltaTime <= 0.0f) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    // The motion is that of a critically damped spring; a shorter smoothTime makes it stiffer, and
    // the floor above keeps this division finite.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap, accurate stand-in for exp(-x) over the range a frame covers.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * smoothTime;
    // Capping the distance the spring sees limits its speed: a far target is replaced by
    // limitedTarget, at most maxChange away.
    const float change = clamp(current - target, -maxChange, maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = limitedTarget + (change + temp) * decay;
    // Never overshoot the real target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

float deltaAngle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    // Takes the shorter way round: from 10 to 350 the raw 340 becomes -20. Exactly half a turn
    // stays +180.
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float lerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
    return a + deltaAngle(a, b) * clamp01(t);
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float total = angle(from, to);
    if (total == 0.0f) {
        return to;
    }
    // The share of the whole turn that maxDegrees allows: 30 of 90 degrees gives t = 1/3, and the
    // cap at 1 stops at to.
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / total)));
}

float angle(Quat a, Quat b) {
    const Quat difference = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    // For unit quaternions this is the sine of half the angle and w its cosine. A quaternion and
    // its negative are the same rotation, so the sign of w is dropped below, keeping the result
    // within 0 to 180.
    const float sine = glm::length(Vec3(difference.x, difference.y, difference.z));
    // atan2 stays accurate near 0, where acos of a dot product does not.
    return 2.0f * std::atan2(sine, std::fabs(difference.w)) * kRad2Deg;
}

Color hsvToRgb(float hue, float saturation, float value) {
    // Converting a NaN to int below would be undefined.
    if (!std::isfinite(hue)) {
        hue = 0.0f;
    }
    // Hue counts in whole turns and wraps, so -0.75 equals 0.25. That gives h = 1.5, sector 1 and
    // f = 0.5; at full saturation and value the colour is (0.5, 1, 0).
    const float h = (hue - std::floor(hue)) * 6.0f;
    // A tiny negative hue can round up to a full 6, hence the cap at the last sector.
    const int sector = std::min(static_cast<int>(h), 5);
    const float f = h - static_cast<float>(sector);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    switch (sector) {
        case 0:
            return Color(value, t, p, 1.0f);
        case 1:
            return Color(q, value, p, 1.0f);
        case 2:
            return Color(p, value, t, 1.0f);
        case 3:
            return Color(p, q, value, 1.0f);
        case 4:
            return Color(t, p, value, 1.0f);
        default:
            return Color(value, p, q, 1.0f);
    }
}

glm::mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
    const glm::mat4 translation = glm::translate(glm::mat4(1.0f), position);
    // Points are scaled first, then rotated, then moved, so the scale follows the object's own
    // axes.
    return glm::scale(translation * glm::mat4_cast(rotation), scale);
}

// Whole-number coordinates give about 0.5, because the noise is zero at its lattice points;
// variation needs fractional steps.
float perlinNoise(float x, float y) {
    // glm's classic Perlin noise spans about [-1, 1].
    return clamp01(0.5f + 0.5f * glm::perlin(Vec2(x, y)));
}

}  // namespace sl::math
