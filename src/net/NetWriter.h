#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace sl {

// Builds one message: packed unsigned 32-bit values (base-128, low group first), little-endian
// 32-bit floats, strings as a packed byte length then the bytes.
class NetWriter {
public:
    void writeByte(std::uint8_t value) { bytes_.push_back(value); }
    void writePacked(std::uint32_t value);
    void writeFloat(float value);
    void writeBool(bool value) { writeByte(value ? 1 : 0); }
    void writeString(std::string_view text);
    void writeVec3(Vec3 v);
    void writeQuat(Quat q);    // x, y, z, w
    void writeColor(Color c);  // r, g, b, a
    void writeBytes(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void clear() { bytes_.clear(); }
    std::vector<std::uint8_t>& buffer() { return bytes_; }

    // Bytes writePacked() takes for the value: 1 to 5.
    static std::size_t packedSize(std::uint32_t value);

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace sl
