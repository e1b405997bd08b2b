/*
 * Scales each sound down before mixing, then raises the mixed block through a peak limiter whose
 * gain carries over between calls, so blocks must arrive in playing order.
 */
#include "frontend/SoundLimiter.h"

#include <algorithm>
#include <cmath>

namespace sl::frontend {

namespace {

constexpr float kFullScale = 32767.0f;
constexpr float kReleaseSeconds = 0.1f;

}  // namespace

SoundLimiter::SoundLimiter(float ceiling, int sampleRate)
    : _ceiling(std::clamp(ceiling, 0.05f, 1.0f)),
      // The gain closes 63 % of its gap to 1 in kReleaseSeconds.
      _release(1.0f - std::exp(-1.0f / (kReleaseSeconds *
                                        static_cast<float>(std::max(sampleRate, 1000))))) {}

void SoundLimiter::apply(std::int16_t* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        samples[i] =
            static_cast<std::int16_t>(std::lround(static_cast<float>(samples[i]) * kIntoMix));
}

// All channels of a frame share one gain, which keeps the stereo balance. Samples left over after
// the last whole frame stay untouched.
void SoundLimiter::process(std::int16_t* samples, std::size_t count, int channels) {
    const std::size_t step = static_cast<std::size_t>(std::max(channels, 1));
    const float limit = _ceiling * kFullScale;
    for (std::size_t frame = 0; frame + step <= count; frame += step) {
        float level = 0.0f;
        for (std::size_t c = 0; c < step; ++c)
            level = std::max(level, std::abs(static_cast<float>(samples[frame + c]) * kMakeUp));
        _gain += (1.0f - _gain) * _release;
        // Checked after the release step, so recovery cannot push this frame over. At ceiling 0.9,
        // a mixed sample of 10000 gives level 40000 and gain about 0.737.
        if (level * _gain > limit)
            _gain = limit / level;
        for (std::size_t c = 0; c < step; ++c) {
            const float out = static_cast<float>(samples[frame + c]) * kMakeUp * _gain;
            samples[frame + c] =
                static_cast<std::int16_t>(std::lround(std::clamp(out, -limit, limit)));
        }
    }
}

}  // namespace sl::frontend
