#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace sl {

// Reads one message written by NetWriter. Every read is bounds-checked: the first failure (too
// short, an over-long or overflowing packed value, a non-finite float, a string longer than the
// rest) is kept in error() and every later read fails too, so a handler may read all its values
// and check once.
class NetReader {
public:
    explicit NetReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool readByte(std::uint8_t& out);
    bool readPacked(std::uint32_t& out);
    bool readFloat(float& out);
    bool readBool(bool& out);  // 0 or 1 only
    bool readString(std::string& out);
    bool readVec3(Vec3& out);
    bool readQuat(Quat& out);
    bool readColor(Color& out);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Marks the message bad with the reason, unless it already is.
    bool fail(std::string_view reason);
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    // Fails unless every byte was read.
    bool expectEnd();

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace sl
