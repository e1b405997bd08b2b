#pragma once

#include <cstdint>

namespace sl {

// The network identity of a replicated object, given by the server; 0 names no object.
struct NetId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(NetId, NetId) = default;
};

}  // namespace sl
