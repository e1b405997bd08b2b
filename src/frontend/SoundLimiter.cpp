#include "frontend/SoundLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sl::frontend {

namespace {

constexpr float kFullScale = 32767.0f;
constexpr float kClamped = 0.999f;  // a peak this high was cut off by the mixer

}  // namespace

SoundLimiter::SoundLimiter(float ceiling, float releasePerBlock, float maxGain)
    : _ceiling(std::clamp(ceiling, 0.05f, 1.0f)),
      _release(std::max(releasePerBlock, 1.0f)),
      _maxGain(std::clamp(maxGain, 1.0f / 64.0f, 1.0f)),
      _gain(_maxGain) {}

void SoundLimiter::apply(std::int16_t* samples, std::size_t count) const {
    const float g = gain();
    if (g >= 1.0f)
        return;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(static_cast<float>(samples[i]) * g));
}

void SoundLimiter::observe(const std::int16_t* samples, std::size_t count) {
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    const float level = static_cast<float>(peak) / kFullScale;
    float g = gain();
    if (level >= kClamped) {
        g *= 0.5f;
    } else if (level > _ceiling) {
        g *= _ceiling / level;
    } else {
        // Rise, but never so far that this block would have gone over the ceiling.
        const float room = level > 0.0f ? g * _ceiling / level : 1.0f;
        g = std::min({g * _release, room, _maxGain});
    }
    _gain.store(std::clamp(g, 1.0f / 64.0f, _maxGain), std::memory_order_relaxed);
}

}  // namespace sl::frontend
