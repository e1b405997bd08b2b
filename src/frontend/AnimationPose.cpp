/*
 * Maps an animator state's name to a motion, then turns that motion and a clip time into a
 * transform built from sines and easing. The name lookup and the evaluation share no stored state,
 * so equal arguments give equal results. Looping motions use time plus phase wrapped into one
 * cycle, while the one-shot ones ignore phase, clamp time to 0..1 and so hold their last pose.
 */
#include "frontend/AnimationPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace sl::frontend {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Lowercases text but not word, so word must be passed in lower case to match.
bool contains(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < word.size() && same; ++j) {
            same = std::tolower(static_cast<unsigned char>(text[i + j])) == word[j];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// Rounding down rather than towards zero keeps negative times in the cycle: -0.25 gives 0.75.
float fraction(float t) {
    return t - std::floor(t);
}

}  // namespace

// The first matching group wins, so the order of the tests matters: "RunAttack" holds words of two
// groups and becomes Attack.
AnimationPose::Motion AnimationPose::motionFor(std::string_view stateName) {
    if (contains(stateName, "attack") || contains(stateName, "shoot") ||
        contains(stateName, "cast") || contains(stateName, "fight")) {
        return Motion::Attack;
    }
    if (contains(stateName, "run") || contains(stateName, "walk") || contains(stateName, "move")) {
        return Motion::Run;
    }
    if (contains(stateName, "spawn") || contains(stateName, "appear")) {
        return Motion::Spawn;
    }
    if (contains(stateName, "die") || contains(stateName, "death") || contains(stateName, "dead")) {
        return Motion::Die;
    }
    if (contains(stateName, "idle") || contains(stateName, "stand")) {
        return Motion::Idle;
    }
    return Motion::None;
}

glm::mat4 AnimationPose::matrix(Motion motion, float normalizedTime, float phase) {
    const glm::mat4 identity(1.0f);
    // An infinite time would wrap to NaN and fill the matrices of the looping motions with it.
    if (!std::isfinite(normalizedTime)) {
        return identity;
    }
    const float f = fraction(normalizedTime + phase);
    switch (motion) {
        case Motion::None:
            return identity;
        case Motion::Idle: {
            const float breath = 1.0f + 0.025f * std::sin(kTwoPi * f);
            return glm::scale(identity, {1.0f, breath, 1.0f});
        }
        case Motion::Run: {
            // Two steps per cycle, a hop on each, leaning into the run.
            const float hop = 0.14f * std::abs(std::sin(kTwoPi * f));
            // Sway has half the rate of the hop: f = 0.25 and f = 0.75 both hop 0.14, but tilt +4
            // and -4 degrees.
            const float sway = 4.0f * std::sin(kTwoPi * f);
            glm::mat4 m = glm::translate(identity, {0.0f, hop, 0.0f});
            m = glm::rotate(m, glm::radians(8.0f), {1.0f, 0.0f, 0.0f});
            return glm::rotate(m, glm::radians(sway), {0.0f, 0.0f, 1.0f});
        }
        case Motion::Attack: {
            // Wind up, then strike forward; the turn makes weapons sweep across.
            const float strike = std::sin(kTwoPi * f);
            glm::mat4 m = glm::rotate(identity, glm::radians(18.0f * strike), {0.0f, 1.0f, 0.0f});
            const float lunge = std::max(0.0f, strike);
            // Translating after the turn moves the object along its turned forward axis.
            m = glm::translate(m, {0.0f, 0.0f, 0.18f * lunge});
            return glm::rotate(m, glm::radians(14.0f * lunge), {1.0f, 0.0f, 0.0f});
        }
        case Motion::Spawn: {
            // One-shot: grows from small with an overshoot, then settles at full size.
            const float t = std::clamp(normalizedTime, 0.0f, 1.0f);
            // Gives 0.3 at t = 0, 0.9 at t = 0.5, slightly over 1 near t = 0.85 and 1 at the end,
            // where the sine has died out.
            const float s = 0.3f + 0.7f * t + 0.25f * std::sin(3.14159265f * t);
            return glm::scale(identity, glm::vec3(s));
        }
        case Motion::Die: {
            const float t = std::clamp(normalizedTime, 0.0f, 1.0f);
            // Fast at first, then slowing: at t = 0.5 ease is already 0.75, a tilt of about -64
            // degrees.
            const float ease = 1.0f - (1.0f - t) * (1.0f - t);
            glm::mat4 m = glm::translate(identity, {0.0f, -0.2f * ease, 0.0f});
            return glm::rotate(m, glm::radians(-85.0f * ease), {1.0f, 0.0f, 0.0f});
        }
    }
    return identity;
}

}  // namespace sl::frontend
