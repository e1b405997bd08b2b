// The replay reader on any bytes, as they come and with their checksum made to fit (so the
// mutations reach past it into the body): it never crashes, a refusal says why, and what it
// accepts writes and reads back the same.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "runner/ReplayCodec.h"

namespace {

void readBack(std::span<const uint8_t> bytes) {
    sl::Replay replay;
    std::string error;
    if (!sl::ReplayCodec::decode(bytes, replay, error)) {
        if (error.empty())
            std::abort();
        return;
    }
    sl::Replay again;
    if (!sl::ReplayCodec::decode(sl::ReplayCodec::encode(replay), again, error) ||
        !(again == replay))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readBack(std::span<const uint8_t>(data, size));
    if (size >= 9) {
        std::vector<uint8_t> sealed(data, data + size);
        const auto crc = static_cast<uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), sealed.data(), static_cast<uInt>(size - 4)));
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
        readBack(sealed);
    }
    return 0;
}
