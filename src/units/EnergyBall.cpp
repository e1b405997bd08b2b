/*
 * start() picks one target and update() then homes on it, following it as it moves. Reaching it
 * calls strike() and ends the ball. No new target is sought, so the ball is also destroyed once
 * its target is gone.
 */
#include "units/EnergyBall.h"

#include "engine/World.h"
#include "model/GameModel.h"
#include "units/Character.h"
#include "units/TargetSearchSystem.h"

namespace sl {

namespace {
constexpr float kSpeed = 10;
// At 10 units per second this caps the flight at about 100 units.
constexpr float kMaxLifetime = 10;
constexpr float kHitDistance = 0.2f;
const Vec3 kAimOffset(0, 2, 0);
}  // namespace

void EnergyBall::findCurrentTarget() {
    const auto& list = _isEnemy ? GameModel::PlayerAllUnits() : GameModel::EnemyAllUnits();
    // Without a list the target stays unset, and the first update destroys the ball.
    if (!list)
        return;
    currentTarget = world().system<TargetSearchSystem>().nearestScan(*list, transform().position(),
                                                                     currentTarget);
}

void EnergyBall::start() {
    findCurrentTarget();
}

void EnergyBall::update() {
    _timer += world().time().deltaTime;
    GameObject* target = currentTarget.get();
    if (!target || _timer > kMaxLifetime)
        world().destroy(gameObject());
    if (!target)
        return;
    const Vec3 aim = target->transform().position() + kAimOffset;
    transform().setPosition(
        math::moveTowards(transform().position(), aim, kSpeed * world().time().deltaTime));
    if (math::distance(transform().position(), aim) < kHitDistance) {
        strike();
        world().destroy(gameObject());
    }
}

void EnergyBall::strike() {
    Character* unit = currentTarget.get() ? currentTarget->getComponent<Character>() : nullptr;
    if (!unit) {
        world().log().error("energy ball target \"" + currentTarget->name() + "\" is not a unit");
        return;
    }
    // Skeletons use up the ball but lose no lives.
    if (unit->UnitType == UnitTypes::Skeleton)
        return;
    Random& random = world().random();
    unit->lives -= static_cast<float>(random.range(7, 15));
    // These two kinds lose a second, separate roll on top of the first.
    if (unit->UnitType == UnitTypes::Bot || unit->UnitType == UnitTypes::BotAlien)
        unit->lives -= static_cast<float>(random.range(7, 15));
}

}  // namespace sl
