#pragma once

#include <cstdint>
#include <functional>

namespace sl {

// A slot plus the generation it was issued with, in the world that issued it. A slot reused later
// has a newer generation, so an old id can never reach the new object; and worlds number their
// slots alike, so an id is only ever answered by its own world.
struct ObjectId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 never names an object
    std::uint32_t world = 0;       // World::index() of the issuing world

    bool isNull() const { return generation == 0; }
    // Generation and world as one number, for a single compare.
    std::uint64_t stamp() const { return stamp(generation, world); }
    static std::uint64_t stamp(std::uint32_t generation, std::uint32_t world) {
        return std::uint64_t(world) << 32 | generation;
    }
    friend bool operator==(ObjectId, ObjectId) = default;
};

}  // namespace sl

template <>
struct std::hash<sl::ObjectId> {
    std::size_t operator()(sl::ObjectId id) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(id.slot) << 32) | id.generation) ^
               (std::size_t(id.world) * 0x9e3779b97f4a7c15ull);
    }
};
