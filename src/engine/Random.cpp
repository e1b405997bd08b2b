#include "engine/Random.h"

#include <algorithm>

namespace sl {

namespace {

constexpr std::uint32_t kValueSteps = (1u << 24) - 1;  // a float holds 24 bits exactly

}  // namespace

float Random::value() {
    // Dividing by 2^24 - 1 rather than 2^24 makes 1 reachable.
    const std::uint32_t bits = engine_() >> 8;
    return static_cast<float>(static_cast<double>(bits) / kValueSteps);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) {
        return lo;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejects the top sliver of draws so that every result is equally likely.
    const std::uint64_t draws = std::uint64_t{1} << 32;
    const std::uint64_t limit = draws - draws % span;
    std::uint64_t draw = engine_();
    while (draw >= limit) {
        draw = engine_();
    }
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(draw % span));
}

float Random::range(float lo, float hi) {
    const double t = static_cast<double>(engine_() >> 8) / kValueSteps;
    const double result = lo + (static_cast<double>(hi) - lo) * t;
    return static_cast<float>(std::clamp(result, static_cast<double>(std::min(lo, hi)),
                                         static_cast<double>(std::max(lo, hi))));
}

Random Random::fromTick(const TickClock& clock) {
    return Random(static_cast<std::uint32_t>(clock.nowMs()));
}

}  // namespace sl
