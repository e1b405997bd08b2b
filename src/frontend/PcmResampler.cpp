/*
 * Walks through the source in steps of `pitch` frames and blends the two nearest frames, channel
 * by channel. Unusable arguments give an empty result.
 */
#include "frontend/PcmResampler.h"

#include <cmath>

namespace sl::frontend {

std::vector<std::int16_t> PcmResampler::resample(const std::int16_t* samples, std::size_t frames,
                                                 int channels, double pitch) {
    if (samples == nullptr || frames == 0 || channels <= 0 || !(pitch > 0.0) ||
        !std::isfinite(pitch)) {
        return {};
    }
    const auto ch = static_cast<std::size_t>(channels);
    // The last position read stays within the source: 5 frames at pitch 2 give 4 / 2 + 1 = 3
    // frames, read at 0, 2 and 4.
    const auto outFrames = static_cast<std::size_t>(std::floor((frames - 1) / pitch)) + 1;
    std::vector<std::int16_t> out(outFrames * ch);
    for (std::size_t i = 0; i < outFrames; ++i) {
        // Linear interpolation is plenty for short effects and costs nothing noticeable.
        const double position = static_cast<double>(i) * pitch;
        const auto left = static_cast<std::size_t>(position);
        const std::size_t right = left + 1 < frames ? left + 1 : left;
        const double t = position - static_cast<double>(left);
        for (std::size_t c = 0; c < ch; ++c) {
            const double a = samples[left * ch + c];
            const double b = samples[right * ch + c];
            // A blend of two 16-bit samples lies between them, so it needs no clamping.
            out[i * ch + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
        }
    }
    return out;
}

}  // namespace sl::frontend
