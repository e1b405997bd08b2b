/*
 * Checks how units pick enemies and hurt them, by placing a few at chosen distances and letting
 * the simulation run. The tests spawn units, let a frame pass, give an order or call a scan
 * directly, then read the target, the step or the lives lost. The third argument of spawn puts a
 * unit on the opposing side. The limits for keeping a target (2) and for ending a defence wait
 * (25) are tried on both sides of the boundary by parameter tables.
 */
#include <gtest/gtest.h>

#include "UnitsFixture.h"

namespace sl::test {
namespace {

struct DamageCase {
    const char* attacker;
    const char* target;
    float multiplier;
    friend void PrintTo(const DamageCase& c, std::ostream* os) {
        *os << c.attacker << " vs " << c.target;
    }
};

class Damage : public UnitsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damage, ContactLowersLivesByDamagePerSecondTimesTheKindFactor) {
    const DamageCase& c = GetParam();
    Character& attacker = spawn(c.attacker, Vec3(0));
    Character& target = spawn(c.target, Vec3(1, 0, 0), true);
    // Plenty of lives, so the target lives through the measurement.
    target.lives = 5000;
    frames(1);
    EXPECT_FLOAT_EQ(Character::damageMultiplier(attacker.UnitType, target.UnitType), c.multiplier);
    attacker.OnAttackStart();
    seconds(1);  // the first scan has found the target
    ASSERT_EQ(attacker.currentTarget.get(), &target.gameObject());
    // Read only once the target is held, so the time before the first scan stays out of the sum.
    // Skeleton against Bot must then cost 2 s * 6 = 12 times the attacker's damage.
    const float before = target.lives;
    seconds(2);
    EXPECT_NEAR(before - target.lives, 2 * c.multiplier * attacker.damage, 0.1f);
    EXPECT_TRUE(attacker.animators.front()->getBool(Character::ATTACKING));
}

// The factor depends on the direction: Archer against Cavalry is 0.5, Cavalry against Archer 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Damage,
    ::testing::Values(DamageCase{"Archer", "Bot", 2}, DamageCase{"Archer", "Cavalry", 0.5f},
                      DamageCase{"Cavalry", "Archer", 2}, DamageCase{"ShieldKnight", "Bot", 2},
                      DamageCase{"Skeleton", "Bot", 6}, DamageCase{"Skeleton", "BotAlien", 1},
                      DamageCase{"Archer", "BotAlien", 1},
                      DamageCase{"ShieldKnight", "BotAlien", 1},
                      DamageCase{"Archer", "GoblinCavalry", 1}, DamageCase{"Bot", "Archer", 1},
                      DamageCase{"UnarmedKnight", "Goblin", 1}));

using Scans = UnitsTest;

// Two goblins stand at 6 and one at 9. A tie must not replace the target already chosen in the
// same scan, so the list order decides.
TEST_F(Scans, AtEqualDistanceTheEarlierRegisteredEnemyWins) {
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    Character& first = spawn("Goblin", Vec3(0, 0, 6), true);
    spawn("Goblin", Vec3(6, 0, 0), true);
    Character& far = spawn("Goblin", Vec3(9, 0, 0), true);
    frames(1);
    unit.findCurrentTarget();
    EXPECT_EQ(unit.currentTarget.get(), &first.gameObject());
    EXPECT_EQ(unit.enemies.size(), 3u);
    // Dead entries are skipped, whatever their place in the list.
    world.destroy(first.gameObject());
    frames(1);
    unit.currentTarget.reset();
    unit.findCurrentTarget();
    // With goblins left at 6 and 9, a live target other than far can only be the one at 6.
    EXPECT_NE(unit.currentTarget.get(), &far.gameObject());
    EXPECT_TRUE(unit.currentTarget.alive());
}

struct KeepCase {
    float targetDistance;
    bool switches;
};

class KeepTarget : public UnitsTest, public ::testing::WithParamInterface<KeepCase> {};

// The newcomer stands at 1, nearer than every tested distance, so only the distance to the fought
// enemy decides. 2.0 still keeps it, 2.5 lets the unit switch.
TEST_P(KeepTarget, ATargetWithinTwoIsKeptAgainstNearerEnemies) {
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    Character& fought = spawn("Goblin", Vec3(GetParam().targetDistance, 0, 0), true);
    frames(1);
    unit.OnAttackStart();
    seconds(0.5f);
    ASSERT_EQ(unit.currentTarget.get(), &fought.gameObject());
    Character& newcomer = spawn("Goblin", Vec3(0, 0, -1.0f), true);
    seconds(0.5f);  // the next scan
    EXPECT_EQ(unit.currentTarget.get(),
              GetParam().switches ? &newcomer.gameObject() : &fought.gameObject());
}

INSTANTIATE_TEST_SUITE_P(Distances, KeepTarget,
                         ::testing::Values(KeepCase{1.5f, false}, KeepCase{2.0f, false},
                                           KeepCase{2.5f, true}));

// The scan does not simply take the nearest: the goblin at 1.8 is registered first and, being
// within 2, holds against the later one at 1.2.
TEST_F(Scans, OnceASwitchLandsWithinTwoLaterNearerEntriesDoNotReplaceIt) {
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    Character& close = spawn("Goblin", Vec3(1.8f, 0, 0), true);
    spawn("Goblin", Vec3(0, 0, 1.2f), true);
    frames(1);
    unit.findCurrentTarget();
    EXPECT_EQ(unit.currentTarget.get(), &close.gameObject());
}

struct DefenceCase {
    float enemyDistance;  // < 0: no enemy at all
    bool attacks;
};

class DefenceTrigger : public UnitsTest, public ::testing::WithParamInterface<DefenceCase> {};

TEST_P(DefenceTrigger, AnEnemyWithinTwentyFiveEndsTheWait) {
    const DefenceCase& c = GetParam();
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    if (c.enemyDistance >= 0)
        spawn("Goblin", Vec3(c.enemyDistance, 0, 0), true);
    // Destroyed before the first frame, it must not count as a target, not even in the case with
    // no other enemy.
    Character& stale = spawn("Goblin", Vec3(500, 0, 0), true);
    world.destroy(stale.gameObject());
    frames(1);
    castles(Vec3(0), Vec3(100, 0, 0));
    unit.OnDefenseStart();
    // Set after the order, because OnDefenseStart itself picks a point scattered around the marker
    // and would overwrite it.
    unit.defensePos = unit.transform().position();  // already there
    seconds(2);
    EXPECT_EQ(unit.currentStep(),
              c.attacks ? &Character::ActionAttack : &Character::ActionDefenseIdle);
    EXPECT_EQ(unit.currentTarget.alive(), c.attacks);
}

INSTANTIATE_TEST_SUITE_P(Distances, DefenceTrigger,
                         ::testing::Values(DefenceCase{25.0f, true}, DefenceCase{25.1f, false},
                                           DefenceCase{3.0f, true}, DefenceCase{-1, false}));

// The idle order leaves the attack step in place, so contact goes on costing lives. The 1000 lives
// let the target outlast both seconds.
TEST_F(Scans, IdleDuringAnAttackStillHitsATargetInContact) {
    spawn("UnarmedKnight", Vec3(0));
    Character& target = spawn("Goblin", Vec3(1, 0, 0), true);
    target.lives = 1000;
    frames(1);
    GameModel::OnPlayerSelectAttackInvoke();
    seconds(1);
    GameModel::OnPlayerSelectIdleInvoke();
    const float before = target.lives;
    seconds(1);
    EXPECT_LT(target.lives, before);
}

TEST_F(Scans, OutOfRangeTargetsAreWalkedToWithoutAttacking) {
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    Character& target = spawn("Goblin", Vec3(unit.minAttackDistance + 5, 0, 0), true);
    frames(1);
    unit.OnAttackStart();
    seconds(1);
    const NavAgent& agent = *unit.gameObject().getComponent<NavAgent>();
    EXPECT_EQ(agent.destination(), target.transform().position());
    EXPECT_FALSE(unit.animators.front()->getBool(Character::ATTACKING));
    EXPECT_EQ(target.lives, target.startLives);
}

TEST_F(Scans, GiantsReportTheirSteps) {
    Character& giant = spawn("Giant", Vec3(0));
    Character& target = spawn("Goblin", Vec3(2, 0, 0), true);
    target.lives = 1000;
    frames(1);
    giant.OnAttackStart();
    seconds(1);
    EXPECT_GT(count("GiantGoingTo"), 0u);
    // The second report is expected within one frame of the target being put 1 beyond the attack
    // distance.
    target.transform().setPosition(Vec3(giant.minAttackDistance + 1, 0, 0));
    frames(1);
    EXPECT_GT(count("GiantGoingTo2"), 0u);
}

}  // namespace
}  // namespace sl::test
