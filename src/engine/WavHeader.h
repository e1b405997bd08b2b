#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sl {

// The format of a RIFF/WAVE file, read from its header chunks without loading the samples.
struct WavHeader {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataBytes = 0;

    double durationSeconds() const { return byteRate ? double(dataBytes) / byteRate : 0.0; }

    // Nothing when the file is missing, not a WAVE file or truncated before its data chunk.
    static std::optional<WavHeader> read(const std::string& path);
};

}  // namespace sl
