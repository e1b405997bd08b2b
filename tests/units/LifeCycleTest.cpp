/*
 * Follows units from their first frame to their death or removal and checks what stays behind in
 * the shared GameModel lists and events. Units are driven either directly through OnAttackStart
 * and OnDefenseStart or through the GameModel Invoke calls, which reach the subscribed units of
 * one side. Orders take effect at once, while deaths, health bars and arrivals need frames to
 * pass. The last tests count subscribers, since an event that kept a removed unit would still hold
 * a call into it.
 */
#include <gtest/gtest.h>

#include "UnitsFixture.h"
#include "engine/Image.h"
#include "engine/Slider.h"

namespace sl::test {
namespace {

using LifeCycle = UnitsTest;

struct DeathCase {
    float lives;
    bool enemy;
    bool dies;
    friend void PrintTo(const DeathCase& c, std::ostream* os) {
        *os << c.lives << (c.enemy ? " enemy" : " player");
    }
};

class Deaths : public UnitsTest, public ::testing::WithParamInterface<DeathCase> {};

// The limit is 1, not 0: a unit with 0.5 lives dies, one with exactly 1.0 goes on. Both sides are
// tried, as each has its own lists.
TEST_P(Deaths, BelowOneLifeAUnitDiesInItsNextFrame) {
    const DeathCase& c = GetParam();
    Character& unit = spawn("UnarmedKnight", Vec3(3, 0, 7), c.enemy);
    frames(1);
    // Taken while the unit lives: after the next frame the reference may name a destroyed object,
    // and only the handle can still be asked.
    const ObjectRef handle(&unit.gameObject());
    unit.lives = c.lives;
    frames(1);
    EXPECT_EQ(handle.alive(), !c.dies);
    const auto& own = c.enemy ? GameModel::EnemyTroops : GameModel::PlayerTroops;
    EXPECT_EQ(own->size(), c.dies ? 0u : 1u);
    EXPECT_EQ((c.enemy ? GameModel::EnemyAllUnits : GameModel::PlayerAllUnits)->size(),
              own->size());
    // Only an enemy's death counts as a kill; a player unit that dies leaves the counter at 0.
    EXPECT_EQ(Manager::enemiesKilled, c.dies && c.enemy ? 1 : 0);
    // The effect appears 4 above where the unit fell.
    bool effect = false;
    for (GameObject* o : world.objects())
        effect |= o->name() == "DieParticles" && o->transform().position() == Vec3(3, 4, 7);
    EXPECT_EQ(effect, c.dies);
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Lives, Deaths,
                         ::testing::Values(DeathCase{0.5f, false, true},
                                           DeathCase{0.5f, true, true},
                                           DeathCase{1.0f, false, false},
                                           DeathCase{1.0f, true, false},
                                           DeathCase{-20.0f, true, true}));

struct StoppingCase {
    float onTemplate;
    float standing;
    float attacking;
};

class StoppingDistances : public UnitsTest, public ::testing::WithParamInterface<StoppingCase> {};

// Distances below 0.1 are too small: 0.09 becomes 2.5, while 0.1 stays. The attack distance starts
// from the default each time, so 2.5 gives 4.5 after the first order and again after the second,
// not 6.5.
TEST_P(StoppingDistances, TooSmallBecomesTwoAndAHalfAndAttackAddsTwo) {
    const StoppingCase& c = GetParam();
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    NavAgent& agent = *unit.gameObject().getComponent<NavAgent>();
    // Must come before the first frame, after which the unit has taken the agent's distance as its
    // default.
    agent.setStoppingDistance(c.onTemplate);
    frames(1);
    EXPECT_FLOAT_EQ(unit.defaultStoppingDistance, c.standing);
    EXPECT_FLOAT_EQ(agent.stoppingDistance(), c.standing);
    unit.OnAttackStart();
    EXPECT_FLOAT_EQ(agent.stoppingDistance(), c.attacking);
    unit.OnAttackStart();  // not cumulative
    EXPECT_FLOAT_EQ(agent.stoppingDistance(), c.attacking);
}

INSTANTIATE_TEST_SUITE_P(Templates, StoppingDistances,
                         ::testing::Values(StoppingCase{0, 2.5f, 4.5f},
                                           StoppingCase{0.09f, 2.5f, 4.5f},
                                           StoppingCase{0.1f, 0.1f, 2.1f},
                                           StoppingCase{1.5f, 1.5f, 3.5f}));

// Both units are of the same kind, so only their side can explain which one reacts.
TEST_F(LifeCycle, CommandsReachOnlyTheUnitsOfTheirSide) {
    Character& player = spawn("UnarmedKnight", Vec3(0));
    Character& enemy = spawn("UnarmedKnight", Vec3(50, 0, 0), true);
    frames(1);
    const auto idle = &Character::ActionNoAction;
    EXPECT_EQ(player.currentStep(), idle);
    GameModel::OnOpponentSelectAttackInvoke();
    EXPECT_EQ(player.currentStep(), idle);
    EXPECT_EQ(enemy.currentStep(), &Character::ActionAttack);
    GameModel::OnPlayerSelectAttackInvoke();
    EXPECT_EQ(player.currentStep(), &Character::ActionAttack);
    EXPECT_EQ(player.animators.front()->currentState(), Character::RUNNING);
}

// Idle is a pause, not a tactic: PlayerTactic and the step stay at attack while the agent stops
// and the animator goes to idle.
TEST_F(LifeCycle, IdleStopsTheUnitButLeavesItsStep) {
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    frames(1);
    GameModel::OnPlayerSelectAttackInvoke();
    NavAgent& agent = *unit.gameObject().getComponent<NavAgent>();
    EXPECT_FALSE(agent.isStopped());
    GameModel::OnPlayerSelectIdleInvoke();
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
    EXPECT_EQ(unit.currentStep(), &Character::ActionAttack);
    EXPECT_TRUE(agent.isStopped());
    EXPECT_EQ(unit.animators.front()->currentState(), Character::IDLE);
    EXPECT_FALSE(unit.animators.front()->getBool(Character::ATTACKING));
}

// The miner has not been sent to work here, so it ignores defence even while it has no step to
// carry on with.
TEST_F(LifeCycle, GoldCollectorsIgnoreDefenceButObeyAttack) {
    castles(Vec3(-40, 0, 0), Vec3(40, 0, 0));
    Character& miner = spawn("GoldMiner", Vec3(0));
    Character& knight = spawn("UnarmedKnight", Vec3(5, 0, 0));
    frames(1);
    GameModel::OnPlayerSelectDefenseInvoke();
    EXPECT_EQ(miner.currentStep(), &Character::ActionNoAction);
    EXPECT_EQ(knight.currentStep(), &Character::ActionRunToDefense);
    GameModel::OnPlayerSelectAttackInvoke();
    EXPECT_EQ(miner.currentStep(), &Character::ActionAttack);
}

// The points are random, hence the 200 draws. The limit holds for each axis, so a point in a
// corner of the square may lie about 35 from the marker. The height is the marker's own, 1.5 here.
TEST_F(LifeCycle, DefencePointsScatterWithinTwentyFiveOfTheMarker) {
    const Vec3 marker(-40, 1.5f, 12);
    castles(marker, Vec3(40, 0, 0));
    Character& unit = spawn("UnarmedKnight", Vec3(0));
    frames(1);
    for (int i = 0; i < 200; ++i) {
        unit.OnDefenseStart();
        EXPECT_LE(std::abs(unit.defensePos.x - marker.x), 25.0f);
        EXPECT_LE(std::abs(unit.defensePos.z - marker.z), 25.0f);
        EXPECT_EQ(unit.defensePos.y, marker.y);
    }
}

TEST_F(LifeCycle, DefendersWalkToTheirPointAndFaceTheOtherSide) {
    castles(Vec3(-20, 0, 0), Vec3(20, 0, 0));
    // The last argument lets the unit walk at its template's speed, which this test needs because
    // it waits for an arrival.
    Character& unit = spawn("UnarmedKnight", Vec3(-20, 0, 5), false, false);
    frames(1);
    GameModel::OnPlayerSelectDefenseInvoke();
    // The frame limit turns a unit that does not arrive into a failure instead of an endless loop.
    for (int i = 0; i < 60 * 20 && unit.currentStep() != &Character::ActionDefenseIdle; ++i)
        frames(1);
    ASSERT_EQ(unit.currentStep(), &Character::ActionDefenseIdle);
    const NavAgent& agent = *unit.gameObject().getComponent<NavAgent>();
    EXPECT_TRUE(agent.isStopped());
    EXPECT_LT(math::distance(unit.defensePos, unit.transform().position()),
              agent.stoppingDistance() + 1);
    const Vec3 e = unit.transform().eulerAngles();
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.z, 0);
    EXPECT_EQ(unit.animators.front()->currentState(), Character::IDLE);
}

TEST_F(LifeCycle, HealthShowsOnlyAfterALossAndAScan) {
    Character& player = spawn("UnarmedKnight", Vec3(0));
    Character& enemy = spawn("UnarmedKnight", Vec3(40, 0, 0), true);
    frames(1);
    player.OnAttackStart();
    enemy.OnAttackStart();
    seconds(1);
    EXPECT_FALSE(player.health->activeSelf());
    player.lives -= 10;
    enemy.lives -= 10;
    // Losing lives alone shows nothing: the next scan switches the bar on, so it is still hidden
    // right after the loss.
    EXPECT_FALSE(player.health->activeSelf());
    seconds(0.5f);  // one scan later
    for (Character* unit : {&player, &enemy}) {
        ASSERT_TRUE(unit->health->activeSelf());
        Slider* slider = unit->healthbar->getComponent<Slider>();
        EXPECT_FLOAT_EQ(slider->maxValue, unit->startLives);
        EXPECT_FLOAT_EQ(slider->value, unit->lives);
        EXPECT_EQ(slider->fillRect->color, unit == &enemy ? Color(1, 0, 0, 1) : Color(0, 1, 1, 1));
    }
}

// Three ways out are tried, one per unit: switching off the component, switching off the object
// and destroying it. Each unit starts with one subscription per event, hence 3 and then 0.
TEST_F(LifeCycle, DisabledOrDestroyedUnitsLeaveNoSubscription) {
    GameEvent* events[] = {&GameModel::OnPlayerAttackStart, &GameModel::OnPlayerDefenseStart,
                           &GameModel::OnPlayerIdleStart};
    Character& a = spawn("UnarmedKnight", Vec3(0));
    Character& b = spawn("Archer", Vec3(5, 0, 0));
    Character& c = spawn("Goblin", Vec3(10, 0, 0));
    frames(1);
    for (GameEvent* e : events)
        EXPECT_EQ(e->subscriberCount(), 3u);
    a.setEnabled(false);
    b.gameObject().setActive(false);
    world.destroy(c.gameObject());
    frames(1);
    for (GameEvent* e : events)
        EXPECT_EQ(e->subscriberCount(), 0u);
}

TEST_F(LifeCycle, NoSubscriptionSurvivesASceneReload) {
    auto load = [&] {
        ASSERT_TRUE(world.loadSceneNow("Skirmish"));
        // The red army plays the opponent, as a producer would mark it.
        for (Character* unit : world.findObjectsOfType<Character>()) {
            if (unit->transform().parent()->gameObject().name() == "Red army")
                unit->SetIsEnemy();
        }
        frames(1);
    };
    load();
    const std::size_t players = GameModel::OnPlayerAttackStart.subscriberCount();
    const std::size_t opponents = GameModel::OnOpponentIdleStart.subscriberCount();
    // Without these two checks, equal counts of 0 would pass as well.
    EXPECT_GT(players, 0u);
    EXPECT_GT(opponents, 0u);
    load();
    // Subscriptions left over from the first load would add to the new ones, so growth shows here.
    // One count per side serves for its other events too, since a unit subscribes to them
    // together.
    EXPECT_EQ(GameModel::OnPlayerAttackStart.subscriberCount(), players);
    EXPECT_EQ(GameModel::OnPlayerIdleStart.subscriberCount(), players);
    EXPECT_EQ(GameModel::OnOpponentIdleStart.subscriberCount(), opponents);
    EXPECT_EQ(GameModel::OnOpponentDefenseStart.subscriberCount(), opponents);
}

}  // namespace
}  // namespace sl::test
