/*
 * Appends values to one growing byte buffer in a fixed layout that does not depend on the
 * machine's byte order. The compound writers are built from writeFloat() and writePacked(), and
 * nothing marks a value's type, so a reader must ask for the same values in the same order.
 */
#include "net/NetWriter.h"

#include <bit>
#include <cstring>

namespace sl {

void NetWriter::writePacked(std::uint32_t value) {
    // 300 becomes 0xAC 0x02: its low seven bits with the top bit set to say more follows, then 300
    // >> 7 = 2.
    while (value >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

std::size_t NetWriter::packedSize(std::uint32_t value) {
    std::size_t n = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

void NetWriter::writeFloat(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void NetWriter::writeString(std::string_view text) {
    writePacked(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void NetWriter::writeVec3(Vec3 v) {
    writeFloat(v.x);
    writeFloat(v.y);
    writeFloat(v.z);
}

void NetWriter::writeQuat(Quat q) {
    writeFloat(q.x);
    writeFloat(q.y);
    writeFloat(q.z);
    writeFloat(q.w);
}

void NetWriter::writeColor(Color c) {
    writeFloat(c.r);
    writeFloat(c.g);
    writeFloat(c.b);
    writeFloat(c.a);
}

void NetWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace sl
