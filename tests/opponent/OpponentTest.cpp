/*
 * Runs the enemy production code in a stepped world and checks what gets built, what it costs and
 * when an attack order goes out. The fixture fixes the frame length, so tests state time in
 * seconds and get a whole number of frames. Spawner tests step one frame first, because the
 * spawner has reset its shared Gold by the end of that frame; a test that needs another balance
 * sets it afterwards. Results are read from GameModel::EnemyTroops and from a file-wide counter of
 * attack orders.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/Template.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "game/GameTypes.h"
#include "model/UnitsRegistry.h"
#include "opponent/EnemySpawnPoint.h"
#include "opponent/EnemySpawner.h"
#include "units/Character.h"

namespace sl {
namespace {

// Lives longer than a single fixture, so SetUp has to zero it before each test.
int gAttackOrders = 0;
void countAttack() {
    ++gAttackOrders;
}

class Opponent : public ::testing::Test {
protected:
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 7}};
    // Declared after world, so it is destroyed before the world it refers to.
    World::Scope scope{world};

    void SetUp() override {
        world.log().setStderrEnabled(false);
        world.time().fixedStep = 1.0f / 60.0f;
        registerGameTypes(world.types());
        UnitsRegistry::Init();
        GameModel::InitGame();
        gAttackOrders = 0;
        GameModel::OnOpponentAttackStart.subscribe(&countAttack);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }
    // Adding 0.5 before the cast rounds to the nearest frame instead of cutting: 0.5 s becomes
    // 30.5 and then 30 frames, 7 s becomes 420.
    void seconds(float s) { frames(int(s * 60.0f + 0.5f)); }

    // Equal bounds leave the extra build time no spread, so a unit's completion can be predicted
    // to the frame. The gate with its tag is in place before the spawner exists.
    EnemySpawner& makeSpawner(float minBuild = 0.5f, float maxBuild = 0.5f) {
        GameObject& gate = world.createObject("gate");
        gate.setTag("Enemy spawn position");
        gate.transform().setPosition({400, 0, 0});
        auto& spawner = world.createObject("spawner").addComponent<EnemySpawner>();
        spawner._timerBuildAddMin = minBuild;
        spawner._timerBuildAddMax = maxBuild;
        return spawner;
    }
    std::size_t enemies() const { return GameModel::EnemyTroops->size(); }

    EnemySpawnPoint& makePoint(UnitTypes kind, Vec3 at = {300, 0, 0}) {
        auto& point = world.createObject("point").addComponent<EnemySpawnPoint>();
        point._unitType = kind;
        point.transform().setPosition(at);
        return point;
    }
};

TEST_F(Opponent, SpawnerSetUpResetsGoldListsAndMinerChance) {
    // A value other than 100, so the check below can't pass on a leftover balance.
    EnemySpawner::Gold = 7;
    auto& spawner = makeSpawner();
    frames(1);
    EXPECT_EQ(EnemySpawner::Gold, 100);
    EXPECT_EQ(EnemySpawner::Instance.get(), &spawner);
    EXPECT_FLOAT_EQ(spawner._additionalGoldMinerChance, 0.8f);
    ASSERT_TRUE(spawner._currentUnitInfo);
    EXPECT_EQ(spawner._currentUnitInfo->PrefabPath, "Units/GoldMiner");
    EXPECT_NE(world.find("Enemies"), nullptr);
}

// A pick needs a balance above zero, not the full price: 5 gold still buys the miner, and 5 - 45
// leaves -40.
TEST_F(Opponent, SpawnerRunsIntoDebtThenCreatesNothing) {
    makeSpawner();
    frames(1);
    EnemySpawner::Gold = 5;
    seconds(7.0f);  // miner: 6 s build + 0.5 s extra
    ASSERT_EQ(enemies(), 1u);
    EXPECT_EQ(EnemySpawner::Gold, -40);
    GameObject* miner = GameModel::EnemyTroops->front().get();
    ASSERT_NE(miner, nullptr);
    EXPECT_EQ(miner->transform().localScale(), Vec3(2.0f));
    EXPECT_EQ(miner->transform().parent(), &world.find("Enemies")->transform());
    // Long enough for three more builds of 6.5 s, so an unchanged count means that picks were
    // skipped and not merely slow.
    seconds(20.0f);
    EXPECT_EQ(enemies(), 1u) << "in debt: every pick is skipped";
}

TEST_F(Opponent, SpawnerSkipsAtExactlyZeroGold) {
    auto& spawner = makeSpawner();
    frames(1);
    EnemySpawner::Gold = 0;
    seconds(7.0f);
    EXPECT_EQ(enemies(), 0u);
    // The first timer of 6.5 s is used up after 7 s; more than 5 s left can only come from a timer
    // that was set again.
    EXPECT_GT(spawner._timerToSpawn, 5.0f) << "a new pick was made";
}

struct AttackCase {
    int units;
    int expectedOrders;
};

class AttackOrders : public Opponent, public ::testing::WithParamInterface<AttackCase> {};

// The order has to fall between 24 s and 34 s after the first frame. Three units give none and
// four give one; nine also give one, so the number of orders doesn't grow with the troop.
TEST_P(AttackOrders, NeedMoreThanThreeUnitsAndTheInterval) {
    makeSpawner();
    frames(1);
    for (int i = 0; i < GetParam().units; ++i) {
        GameModel::AddEnemyTroop(&world.createObject("unit").transform());
    }
    EnemySpawner::Gold = -1000;  // no more units: the count stays fixed
    seconds(24.0f);
    EXPECT_EQ(gAttackOrders, 0);
    seconds(10.0f);
    EXPECT_EQ(gAttackOrders, GetParam().expectedOrders);
}

INSTANTIATE_TEST_SUITE_P(Counts, AttackOrders,
                         ::testing::Values(AttackCase{3, 0}, AttackCase{4, 1}, AttackCase{9, 1}));

// Every numeric field can be set on the producer's object, the time of the last order too.
TEST_F(Opponent, SpawnerFieldsComeFromItsObject) {
    // Built by hand instead of with makeSpawner, which would write the build times in code and
    // hide whether the template supplies them.
    GameObject& gate = world.createObject("gate");
    gate.setTag("Enemy spawn position");
    const Template spawnerTemplate{"Test/Spawner", {nlohmann::json::parse(R"({
        "name": "Spawner",
        "components": [{"type": "EnemySpawner", "_timerBuildAddMin": 0.5, "_timerBuildAddMax": 0.5,
                        "_attackInterval": 5, "_lastAttackTime": 30}]})")}};
    ASSERT_NE(world.instantiate(spawnerTemplate, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    frames(1);
    for (int i = 0; i < 4; ++i)
        GameModel::AddEnemyTroop(&world.createObject("unit").transform());
    EnemySpawner::Gold = -1000;
    // With the default fields, four units get their order within these 34 s, as the test above
    // shows. Silence here therefore proves that the template's 30 and 5 were used; the order
    // follows between 34 s and 44 s.
    seconds(34.0f);
    EXPECT_EQ(gAttackOrders, 0) << "not before 30 + 5 s";
    seconds(10.0f);
    EXPECT_EQ(gAttackOrders, 1);
}

TEST_F(Opponent, SpawnPointOfGoldMinerMakesANumberedGoblin) {
    makePoint(UnitTypes::GoldMiner);
    makePoint(UnitTypes::Archer);
    seconds(0.5f);
    ASSERT_EQ(enemies(), 2u);
    std::set<std::string> names;
    for (const auto& ref : *GameModel::EnemyTroops)
        names.insert(ref->name());
    // Either number is accepted, so the test doesn't depend on which point runs first.
    EXPECT_TRUE(names.count("EnemyGoblin0") || names.count("EnemyGoblin1"));
    EXPECT_TRUE(names.count("EnemyArcher0") || names.count("EnemyArcher1"));
    for (const auto& ref : *GameModel::EnemyTroops) {
        EXPECT_EQ(ref->tag(), "Enemy");
        ASSERT_NE(ref->getComponent<Character>(), nullptr);
    }
}

TEST_F(Opponent, SpawnPointScalesMountedUnitsLess) {
    makePoint(UnitTypes::Cavalry);
    makePoint(UnitTypes::Giant, {300, 0, 10});
    seconds(0.5f);
    ASSERT_EQ(enemies(), 2u);
    for (const auto& ref : *GameModel::EnemyTroops) {
        const float expected = ref->name().find("Cavalry") != std::string::npos ? 1.7f : 2.0f;
        EXPECT_FLOAT_EQ(ref->transform().localScale().x, expected) << ref->name();
    }
}

// The draw depends on the tick clock, so two points that spawn at the same manual tick must agree.
// SpawnUnit is called directly, without stepping a frame, and writes the drawn kind back into
// _unitType, where the checks read it.
TEST_F(Opponent, RandomPointsInTheSameMillisecondDrawTheSameKindAndNeverSkeleton) {
    std::set<UnitTypes> drawn;
    for (int ms = 0; ms < 200; ++ms) {
        // The loop index is spread over ticks 1000, 1037, 1074 and so on up to 8363.
        world.tickClock().setManual(1000 + ms * 37);
        auto& a = makePoint(UnitTypes::Random);
        auto& b = makePoint(UnitTypes::Random, {300, 0, 20});
        a.SpawnUnit();
        b.SpawnUnit();
        EXPECT_EQ(a._unitType, b._unitType);
        EXPECT_NE(a._unitType, UnitTypes::Skeleton);
        EXPECT_NE(a._unitType, UnitTypes::Random);
        EXPECT_NE(a._unitType, UnitTypes::GoldMiner);
        drawn.insert(a._unitType);
    }
    EXPECT_GT(drawn.size(), 8u) << "the draw varies with the tick";
}

}  // namespace
}  // namespace sl
