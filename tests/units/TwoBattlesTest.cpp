/*
 * Shows that several worlds can live in one process without touching each other's battle.
 * GameModel and Manager are used through static names, and the World::Scope in force decides which
 * world's values those names reach, so a scope must be open before they are read or written. Some
 * tests compare events and values across two worlds; the last one plays seeded battles alone and
 * then interleaved, and expects equal outcomes.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/Manager.h"
#include "engine/NavAgent.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "game/GameTypes.h"
#include "units/Character.h"

namespace sl::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts the attack orders its own side hears.
class OrderCounter : public Behaviour {
public:
    static constexpr const char* kTypeName = "OrderCounter";
    int heard = 0;
    // Subscribes in the world whose scope is open at that moment; onDisable has to run under the
    // same world to find the subscription again.
    void onEnable() override {
        GameModel::OnPlayerAttackStart.subscribe(*this, &OrderCounter::Heard);
    }
    void onDisable() override {
        GameModel::OnPlayerAttackStart.unsubscribe(*this, &OrderCounter::Heard);
    }
    void Heard() { ++heard; }
};

// One formation battle in a world of its own: knights in two facing lines, both sides ordered to
// attack.
class Battle {
public:
    struct Outcome {
        int frames = 0;
        std::size_t playerLeft = 0;
        std::size_t enemyLeft = 0;
        std::int32_t enemiesKilled = 0;
        // Compares all four fields, so two battles match only if they also took the same number of
        // frames.
        bool operator==(const Outcome&) const = default;
        friend void PrintTo(const Outcome& o, std::ostream* os) {
            *os << o.frames << " frames, " << o.playerLeft << " player and " << o.enemyLeft
                << " enemy units left, " << o.enemiesKilled << " killed";
        }
    };

    Battle(std::uint32_t seed, int players, int enemies)
        : world_(WorldOptions{SIEGELINE_ASSETS_DIR, seed}) {
        // The order matters: the scope comes first, types are registered before units are
        // instantiated, and InitGame creates the troop lists that spawn adds to. One frame then
        // runs before both sides get their orders; it is not counted in frames_.
        World::Scope scope(world_);
        registerGameTypes(world_.types());
        world_.log().setStderrEnabled(false);
        world_.time().fixedStep = kFrame;
        GameModel::InitGame();
        for (int i = 0; i < players; ++i)
            spawn(Vec3(static_cast<float>(i) * 2.0f, 0, 0), false);
        for (int i = 0; i < enemies; ++i)
            spawn(Vec3(static_cast<float>(i) * 2.0f, 0, 12), true);
        world_.step(0);
        GameModel::OnPlayerSelectAttackInvoke();
        GameModel::OnOpponentSelectAttackInvoke();
    }

    World& world() { return world_; }
    bool over() {
        World::Scope scope(world_);
        return live(GameModel::PlayerAllUnits) == 0 || live(GameModel::EnemyAllUnits) == 0;
    }
    // One frame, unless the battle is over.
    void step() {
        if (over())
            return;
        world_.step(0);
        ++frames_;
    }
    Outcome outcome() {
        World::Scope scope(world_);
        return {frames_, live(GameModel::PlayerAllUnits), live(GameModel::EnemyAllUnits),
                Manager::enemiesKilled};
    }

private:
    // Fallen units may remain in the list as dead references, so living ones are counted instead
    // of taking its size. The list must have a value, which InitGame provides.
    static std::size_t live(const std::optional<TroopList>& list) {
        std::size_t n = 0;
        for (const ObjectRef& e : *list)
            n += e.alive();
        return n;
    }
    // Opens no scope of its own and relies on the constructor's. A failed ASSERT leaves only this
    // function, not the constructor.
    void spawn(Vec3 at, bool enemy) {
        GameObject* unit = world_.instantiate("Units/UnarmedKnight", at);
        ASSERT_NE(unit, nullptr);
        if (enemy) {
            unit->getComponent<Character>()->SetIsEnemy();
            GameModel::AddEnemyTroop(&unit->transform());
        } else {
            GameModel::AddPlayerTroop(&unit->transform());
        }
    }

    World world_;
    int frames_ = 0;
};

// 7200 frames, or 120 s of battle. A battle that stops at the limit reports exactly this number,
// so a finished one must stay below it.
constexpr int kFrameLimit = 120 * 60;

Battle::Outcome runAlone(std::uint32_t seed, int players, int enemies) {
    Battle battle(seed, players, enemies);
    for (int i = 0; i < kFrameLimit && !battle.over(); ++i)
        battle.step();
    return battle.outcome();
}

TEST(TwoWorlds, AnOrderRaisedInOneWorldReachesOnlyThatWorldsReceivers) {
    World a{WorldOptions{SIEGELINE_ASSETS_DIR, 1}};
    World b{WorldOptions{SIEGELINE_ASSETS_DIR, 2}};
    OrderCounter* inA = nullptr;
    OrderCounter* inB = nullptr;
    for (auto [world, counter] : {std::pair{&a, &inA}, std::pair{&b, &inB}}) {
        World::Scope scope(*world);
        // Each world has its own type registry, so the counter is registered in both before it is
        // added.
        world->types().add<OrderCounter>();
        *counter = &world->createObject("Listener").addComponent<OrderCounter>();
    }
    {
        World::Scope scope(a);
        GameModel::OnPlayerSelectAttackInvoke();
        EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
    }
    EXPECT_EQ(inA->heard, 1);
    EXPECT_EQ(inB->heard, 0);
    World::Scope scope(b);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    // Only this world's own listener is counted, although the other world has one too.
    EXPECT_EQ(GameModel::OnPlayerAttackStart.subscriberCount(), 1u);
}

TEST(TwoWorlds, EachWorldStartsWithTheBattleModelsInitialValues) {
    World a{WorldOptions{SIEGELINE_ASSETS_DIR, 1}};
    {
        World::Scope scope(a);
        GameModel::InitGame();
        GameModel::Gold = 5;
        Manager::victory = true;
        ++Manager::enemiesKilled;
    }
    // Created after the first world's values were changed, so anything shared would show up here.
    // InitGame has not run in it, which is why its troops have no value.
    World b{WorldOptions{SIEGELINE_ASSETS_DIR, 2}};
    World::Scope scope(b);
    EXPECT_EQ(GameModel::Gold, 0);
    EXPECT_FALSE(GameModel::PlayerTroops.has_value());
    EXPECT_FALSE(Manager::victory);
    EXPECT_EQ(Manager::enemiesKilled, 0);
    // The newest scope wins: from here the names reach the first world again, although the other
    // scope is still open.
    World::Scope back(a);
    EXPECT_EQ(GameModel::Gold, 5);
    EXPECT_TRUE(Manager::victory);
    EXPECT_EQ(Manager::enemiesKilled, 1);
}

// Two battles stepped in turn, as a host and a client in one process would be, end exactly as each
// does alone.
TEST(TwoWorlds, TwoBattlesSideBySideEndAsEachDoesAlone) {
    const Battle::Outcome small = runAlone(3, 3, 2);
    const Battle::Outcome large = runAlone(4, 4, 6);
    ASSERT_LT(small.frames, kFrameLimit);
    ASSERT_LT(large.frames, kFrameLimit);
    // With equal outcomes, battles that swapped or mixed their state could go unnoticed.
    ASSERT_NE(small, large);

    Battle first(3, 3, 2);
    Battle second(4, 4, 6);
    // Runs until both are over; the one that ends first ignores its remaining steps.
    for (int i = 0; i < kFrameLimit && !(first.over() && second.over()); ++i) {
        first.step();
        second.step();
    }
    EXPECT_EQ(first.outcome(), small);
    EXPECT_EQ(second.outcome(), large);
}

}  // namespace
}  // namespace sl::test
