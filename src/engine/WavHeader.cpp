/*
 * Walks a WAVE file's chunks by seeking from one to the next, takes the format from "fmt " and the
 * sample size from "data", and stops there. A failed read, or a data chunk before a usable format,
 * gives nullopt.
 */
#include "engine/WavHeader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace sl {

namespace {
// Lowest byte first, whatever the byte order of the machine: 44 AC 00 00 in hex gives 44100.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
}  // namespace

std::optional<WavHeader> WavHeader::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(0);

    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    WavHeader header;
    bool haveFormat = false;
    std::streamoff at = 12;
    // A few dozen chunks at most in any real file; the bound stops a corrupt one from spinning.
    for (int chunk = 0; chunk < 64 && at + 8 <= fileSize; ++chunk) {
        std::array<unsigned char, 8> head{};
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
            return std::nullopt;
        const std::uint32_t size = le32(head.data() + 4);
        const std::streamoff body = at + 8;
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size()))
                return std::nullopt;
            header.channels = le16(fmt.data() + 2);
            header.sampleRate = le32(fmt.data() + 4);
            header.byteRate = le32(fmt.data() + 8);
            header.bitsPerSample = le16(fmt.data() + 14);
            // A zero byte rate counts as no format, so a header that is returned can be divided by
            // it.
            haveFormat = header.byteRate > 0;
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            if (!haveFormat)
                return std::nullopt;
            // Streamed files may leave the size unset (0xFFFFFFFF): take what the file holds.
            const std::streamoff available = fileSize - body;
            // With 1000 bytes left in the file, a size of 0xFFFFFFFF gives 1000 and a size of 600
            // gives 600.
            header.dataBytes = static_cast<std::uint32_t>(
                std::min<std::streamoff>(size, std::max<std::streamoff>(0, available)));
            return header;
        }
        // Chunks start at even offsets and the size leaves out the pad byte: a 5-byte chunk at 12
        // puts the next at 12 + 8 + 5 + 1 = 26.
        at = body + std::streamoff(size) + (size & 1);
    }
    return std::nullopt;
}

}  // namespace sl
