#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sl::frontend {

// Changes the pitch of 16-bit interleaved audio the way a tape does: played at the same rate,
// the result sounds `pitch` times higher and lasts 1 / `pitch` as long.
class PcmResampler {
public:
    static std::vector<std::int16_t> resample(const std::int16_t* samples, std::size_t frames,
                                              int channels, double pitch);
};

}  // namespace sl::frontend
