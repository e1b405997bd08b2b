/*
 * Decodes a message from front to back, with pos_ as the cursor. The larger reads are built on
 * readByte(), readPacked() and readFloat(), and the first reason given to fail() blocks the reads
 * that follow. Outputs are assigned only on success, so a failed read leaves the caller's variable
 * unchanged.
 */
#include "net/NetReader.h"

#include <bit>
#include <cmath>

namespace sl {

bool NetReader::fail(std::string_view reason) {
    // Later failures are usually consequences of the first, so the first is kept. ok() tests for
    // empty text, so a reason must not be empty.
    if (error_.empty())
        error_ = reason;
    return false;
}

bool NetReader::readByte(std::uint8_t& out) {
    if (!ok())
        return false;
    if (pos_ >= bytes_.size())
        return fail("message too short");
    out = bytes_[pos_++];
    return true;
}

bool NetReader::readPacked(std::uint32_t& out) {
    if (!ok())
        return false;
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        if (pos_ >= bytes_.size())
            return fail("message too short");
        const std::uint8_t b = bytes_[pos_++];
        // Four groups of seven bits fill 28, leaving room for four more. The test also refuses a
        // continuation bit in the fifth byte.
        if (i == 4 && b > 0x0F)
            return fail("packed value over 32 bits");
        // Lowest group first: bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
        value |= std::uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            // The shortest form only: a trailing zero group would let one value have many forms.
            if (i > 0 && b == 0)
                return fail("over-long packed value");
            out = value;
            return true;
        }
    }
    return fail("packed value over 32 bits");
}

bool NetReader::readFloat(float& out) {
    if (!ok())
        return false;
    if (remaining() < 4)
        return fail("message too short");
    std::uint32_t bits = 0;
    // Assembled lowest byte first whatever the machine's own order: 00 00 80 3F becomes
    // 0x3F800000, which is 1.0.
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(bytes_[pos_ + i]) << (8 * i);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value))
        return fail("non-finite float");
    pos_ += 4;
    out = value;
    return true;
}

bool NetReader::readBool(bool& out) {
    std::uint8_t b = 0;
    if (!readByte(b))
        return false;
    if (b > 1)
        return fail("bool other than 0 or 1");
    out = b == 1;
    return true;
}

bool NetReader::readString(std::string& out) {
    std::uint32_t length = 0;
    if (!readPacked(length))
        return false;
    // Must precede the assign, which would otherwise read beyond the message and could allocate up
    // to the claimed length.
    if (length > remaining())
        return fail("string longer than the message");
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return true;
}

bool NetReader::readVec3(Vec3& out) {
    // Filled locally so that a failure at y or z does not leave out half changed.
    Vec3 v;
    if (!readFloat(v.x) || !readFloat(v.y) || !readFloat(v.z))
        return false;
    out = v;
    return true;
}

bool NetReader::readQuat(Quat& out) {
    Quat q;
    if (!readFloat(q.x) || !readFloat(q.y) || !readFloat(q.z) || !readFloat(q.w))
        return false;
    out = q;
    return true;
}

bool NetReader::readColor(Color& out) {
    Color c;
    if (!readFloat(c.r) || !readFloat(c.g) || !readFloat(c.b) || !readFloat(c.a))
        return false;
    out = c;
    return true;
}

bool NetReader::expectEnd() {
    if (!ok())
        return false;
    // Leftover bytes mean that the sender and this handler disagree on the message's shape.
    if (!atEnd())
        return fail("message too long");
    return true;
}

}  // namespace sl
