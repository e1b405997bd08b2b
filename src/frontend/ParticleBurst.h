#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

// What the renderer needs of one playing effect.
struct ParticleEmitter {
    glm::vec3 position{0.0f};
    float scale = 1.0f;     // of the effect's object
    float time = 0.0f;      // seconds into the current cycle
    float duration = 1.0f;  // seconds per cycle
    bool loop = false;
    int count = 30;
    float size = 1.0f;
    glm::vec4 colour{1.0f};
    std::uint32_t seed = 0;  // the same effect gets the same spray every frame
};

// Draws an effect as soft spots flying out of its origin: a one-shot throws them all at the
// start and lets them fade, a looping one keeps a steady stream. Positions come from the seed and
// the effect's clock alone, so nothing is kept between frames.
class ParticleBurst {
public:
    static constexpr int kMaxParticles = 256;  // per effect, however many it asks for

    static void add(const ParticleEmitter& emitter, std::vector<MeshInstance>& out);
};

}  // namespace sl::frontend
