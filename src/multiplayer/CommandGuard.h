#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "model/TwoPlayerTroop.h"
#include "multiplayer/PlayerAccount.h"

namespace sl {

class World;

// The server's checks on what a client asks for: a modified client must not spawn what it cannot
// pay for, spawn outside the list, place units off the field or on the opponent's half, or drop a
// bomb before it is charged. Each check answers the reason for a refusal, or nothing when the
// command may run. An honest client runs the same checks first and never hears a refusal.
class CommandGuard {
public:
    static constexpr const char* kBattleGroundTag = "Battle ground";

    struct Spawn {
        Vec3 position{0.0f};
        std::int32_t unit = 0;
        float playerX = 0;  // the x of the asking player's object
        bool ownHalfOnly = false;
        bool onBattleGround = false;  // from onBattleGround()
    };

    static std::string spawnRefusal(const Spawn& spawn, const std::vector<troop>& troops,
                                    const PlayerAccount& account);
    static std::string bombRefusal(Vec3 position, const PlayerAccount& account);

    // True when the point lies on a collider tagged "Battle ground": a ray straight down from
    // just above it meets one within a short way.
    static bool onBattleGround(World& world, Vec3 position);
    static bool finite(Vec3 v);

    // The one log line of a refusal.
    static std::string refusalLine(const std::string& command, std::uint32_t connection,
                                   const std::string& reason);
};

}  // namespace sl
