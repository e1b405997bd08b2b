/*
 * Works out where each particle of an effect is at the emitter's current time and appends the
 * living ones as mesh instances. Each particle's hash fixes its direction and speed, and its age
 * gives distance, size and fade.
 */
#include "frontend/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace sl::frontend {
namespace {

std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float unit(std::uint32_t bits) {
    return static_cast<float>(bits >> 8) * (1.0f / 16777216.0f);
}

}  // namespace

void ParticleBurst::add(const ParticleEmitter& e, std::vector<MeshInstance>& out) {
    const int count = std::clamp(e.count, 0, kMaxParticles);
    // Comparisons of the form !(x > 0) also reject NaN.
    if (count == 0 || !(e.size > 0.0f) || !(e.colour.a > 0.0f) || !std::isfinite(e.time)) {
        return;
    }
    const float duration = e.duration > 0.0f ? e.duration : 1.0f;
    const float scale = e.scale > 0.0f ? e.scale : 1.0f;
    const float reach = 2.2f * e.size * scale;
    // A stream lives a whole cycle; a burst is thrown in the first tenth and fades by the end.
    const float life = e.loop ? duration : std::max(0.9f * duration, 0.05f);
    for (int i = 0; i < count; ++i) {
        // Time is left out of the hash, so a particle keeps its path from frame to frame.
        const std::uint32_t h = hash(e.seed * 0x9e3779b9u + static_cast<std::uint32_t>(i));
        const float share = static_cast<float>(i) / static_cast<float>(count);
        float age;
        if (e.loop) {
            // The added two cycles keep the value positive before fmod. With duration 2, share
            // 0.25 and time 0.1, 0.1 - 0.5 + 4 = 3.6 gives age 1.6.
            age = std::fmod(e.time - share * duration + 2.0f * duration, duration);
        } else {
            age = e.time - 0.1f * duration * share;
        }
        // A negative age means the particle has not been thrown yet.
        if (age < 0.0f || age > life) {
            continue;
        }
        const float u = age / life;
        // Up-biased directions on the sphere.
        const float yaw = 6.2831853f * unit(hash(h));
        const float lift = 0.15f + 0.85f * unit(hash(h + 1u));
        const float flat = std::sqrt(std::max(0.0f, 1.0f - lift * lift));
        const glm::vec3 dir(flat * std::cos(yaw), lift, flat * std::sin(yaw));
        const float speed = 0.5f + 0.5f * unit(hash(h + 2u));
        // Fast at first, then slowing: half-way through its life a particle has gone 75% of its
        // distance.
        const float travel = reach * speed * (1.0f - (1.0f - u) * (1.0f - u));
        const glm::vec3 at = e.position + dir * travel + glm::vec3(0.0f, 0.3f * e.size * u, 0.0f);
        // Shrinks to half size by the end of its life.
        const float spot = e.size * scale * (0.5f + 0.5f * (1.0f - u));
        MeshInstance m;
        m.kind = MeshKind::Particle;
        m.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(spot));
        m.colour = e.colour;
        m.colour.a *= 1.0f - u;
        m.emission = 0.6f;
        out.push_back(m);
    }
}

}  // namespace sl::frontend
