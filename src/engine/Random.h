#pragma once

#include <cstdint>
#include <random>

#include "engine/TickClock.h"

namespace sl {

// Seedable pseudo-random generator; the same seed gives the same draws.
class Random {
public:
    static constexpr std::uint32_t kDefaultSeed = 5489u;

    explicit Random(std::uint32_t seed = kDefaultSeed) : engine_(seed) {}

    void seed(std::uint32_t seed) { engine_.seed(seed); }

    // Uniform in [0, 1], both ends included.
    float value();
    // Whole number in [lo, hi); lo when hi <= lo.
    int range(int lo, int hi);
    // Real between lo and hi, both included (either order).
    float range(float lo, float hi);

    // Seeded with the clock's millisecond tick: generators made in the same millisecond agree.
    static Random fromTick(const TickClock& clock);

private:
    std::mt19937 engine_;
};

}  // namespace sl
