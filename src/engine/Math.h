#pragma once

#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;  // r, g, b, a in [0, 1]

// Game conventions: y up, +z forward, +x right (left-handed), angles in degrees.
namespace math {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

// Rotation about z, then x, then y: euler(v) == angleAxis(v.y, up) * angleAxis(v.x, right) *
// angleAxis(v.z, forward).
Quat euler(Vec3 degrees);
// Angles that euler() turns back into the same rotation, each in [0, 360).
Vec3 eulerAngles(Quat rotation);
// A zero axis gives no rotation.
Quat angleAxis(float degrees, Vec3 axis);
// Turns +z onto forward and +y as near to up as it can. A zero forward gives no rotation; a
// forward along up turns +z onto it by the shortest arc.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));

Vec3 forward(Quat rotation);
Vec3 right(Quat rotation);
Vec3 up(Quat rotation);

inline float distance(Vec3 a, Vec3 b) {
    return glm::distance(a, b);
}
// Steps at most maxDelta towards target without passing it.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);

// t is clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec4 lerp(Vec4 a, Vec4 b, float t);  // also for Color
Quat slerp(Quat a, Quat b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);
float clamp(float value, float lo, float hi);
float clamp01(float value);
// Wraps t into [0, length]; 0 for a zero length.
float repeat(float t, float length);
// Goes from 0 up to length and back as t grows.
float pingPong(float t, float length);
// Critically damped approach of target; velocity carries over between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// Shortest signed difference from current to target, in (-180, 180].
float deltaAngle(float current, float target);
// Interpolates along the shortest way round; t is clamped to [0, 1].
float lerpAngle(float a, float b, float t);

// Turns from towards to by at most maxDegrees.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// Angle between two rotations, in [0, 180].
float angle(Quat a, Quat b);

// Hue, saturation and value in [0, 1]; alpha 1.
Color hsvToRgb(float hue, float saturation, float value);

// Translation * rotation * scale.
glm::mat4 trs(Vec3 position, Quat rotation, Vec3 scale);

// Smooth 2-D gradient noise in [0, 1], averaging about 0.5.
float perlinNoise(float x, float y);

}  // namespace math
}  // namespace sl
