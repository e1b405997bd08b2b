#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runner/Replay.h"

namespace sl {

// The replay file: "SLRP", the format's version, then the replay in little-endian varints and
// floats, and a CRC-32 of all before it (docs/replays.md). Truncated, corrupt or hostile bytes
// are an error that says where, never a crash or a huge allocation.
class ReplayCodec {
public:
    static constexpr std::uint8_t kFormatVersion = 1;

    static std::vector<std::uint8_t> encode(const Replay& replay);
    // On failure out is left as it was and error says what is wrong.
    static bool decode(std::span<const std::uint8_t> bytes, Replay& out, std::string& error);

    static bool save(const std::string& path, const Replay& replay, std::string& error);
    static bool load(const std::string& path, Replay& out, std::string& error);

    // Empty when this build may play the replay; else one line naming both versions.
    static std::string refusal(const Replay& replay, std::string_view gameVersion,
                               std::uint64_t contentDigest);
};

}  // namespace sl
