/*
 * Answers each check with a reason string, where an empty string means the command may run. A
 * caller first fills a Spawn, taking onBattleGround from the ray test because spawnRefusal itself
 * has no world to ask, then passes it on with the troop rows and the account. Nothing here changes
 * the account or keeps state between calls.
 */
#include "multiplayer/CommandGuard.h"

#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/PhysicsSystem.h"
#include "engine/Ray.h"
#include "engine/World.h"
#include "multiplayer/DeployRules.h"

namespace sl {

namespace {

constexpr float kProbeHeight = 1.0f;
constexpr float kProbeReach = 2.0f;

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string point(Vec3 p) {
    return "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
}

}  // namespace

bool CommandGuard::finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string CommandGuard::spawnRefusal(const Spawn& spawn, const std::vector<troop>& troops,
                                       const PlayerAccount& account) {
    // This has to come first, because the cost lookup below indexes troops with unit. With 5 rows,
    // units 0 to 4 pass, while -1 and 5 are refused.
    if (spawn.unit < 0 || static_cast<std::size_t>(spawn.unit) >= troops.size())
        return "unit " + std::to_string(spawn.unit) + " is not in troops (" +
               std::to_string(troops.size()) + " rows)";
    if (!finite(spawn.position))
        return "position is not finite";
    // The flag defaults to false, so a Spawn whose caller skipped the ray test is refused.
    if (!spawn.onBattleGround)
        return "position " + point(spawn.position) + " is not on the battle ground";
    if (spawn.ownHalfOnly && !DeployRules::onOwnHalf(spawn.playerX, spawn.position.x))
        return "position " + point(spawn.position) + " is not on the player's own half";
    const std::int32_t cost = troops[static_cast<std::size_t>(spawn.unit)].troopCosts;
    if (!account.canAfford(cost))
        return "unit " + std::to_string(spawn.unit) + " costs " + std::to_string(cost) +
               ", the player has " + number(account.gold());
    return {};
}

std::string CommandGuard::bombRefusal(Vec3 position, const PlayerAccount& account) {
    if (!finite(position))
        return "position is not finite";
    if (!account.bombReady())
        return "the bomb is charged to " + number(account.bombProgress());
    return {};
}

bool CommandGuard::onBattleGround(World& world, Vec3 position) {
    if (!finite(position))
        return false;
    // The ray starts 1 above the point and reaches 2 down, so for y = 0 it covers y from 1 to -1.
    const Ray down{position + Vec3(0, kProbeHeight, 0), Vec3(0, -1, 0)};
    const PhysicsSystem& physics = world.system<PhysicsSystem>();
    // All hits are looked at, not just the nearest, so an object standing over the ground does not
    // hide it.
    for (const RaycastHit& hit : physics.raycastAll(down, kProbeReach, ~0)) {
        if (hit.object && hit.object->compareTag(kBattleGroundTag))
            return true;
    }
    return false;
}

std::string CommandGuard::refusalLine(const std::string& command, std::uint32_t connection,
                                      const std::string& reason) {
    return "Refused " + command + " from connection " + std::to_string(connection) + ": " + reason;
}

}  // namespace sl
