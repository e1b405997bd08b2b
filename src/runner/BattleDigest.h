#pragma once

#include <cstdint>

namespace sl {

class World;

// A digest of the battle's state, as a replay stores it every few seconds: every unit's name,
// side, position, lives and target, in the order the world holds them, the gold and the scene's
// time. Exact to the bit: any drift between a recording and its playback shows.
class BattleDigest {
public:
    static std::uint64_t of(World& world);
};

}  // namespace sl
