/*
 * Checks the enemy army templates as data: it instantiates the army of each level in a world and
 * inspects the spawn points found under it. The tests cover where the points stand, which unit
 * kinds they name, how size and worth grow from level to level, and when Random points first
 * appear. Worth is counted in the troop costs from UnitsRegistry, so the registry and the game
 * types must be set up before an army is placed, which SetUp does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "model/GameModel.h"
#include "game/GameTypes.h"
#include "model/UnitsRegistry.h"
#include "opponent/EnemySpawnPoint.h"

namespace sl {
namespace {

// Levels count from 1 to this number inclusive, and each needs a template under the path built by
// armyPath.
constexpr int kLevels = 22;

// The enemy half of the formation battle: past the middle line, short of the enemy castle's
// wall and inside the tree lines.
constexpr float kFrontX = 0.0f;
// A point may stand exactly on this line, but not on the front line at 0.
constexpr float kBackX = 60.0f;
constexpr float kHalfWidth = 24.0f;

std::string armyPath(int level) {
    return "EnemyArmies/EnemyArmyLevel" + std::to_string(level);
}

// What a point of this kind creates.
UnitTypes created(UnitTypes kind) {
    if (kind == UnitTypes::GoldMiner || kind == UnitTypes::GoldMinerAlien ||
        kind == UnitTypes::Random)
        return UnitTypes::Goblin;
    return kind;
}

// A Random point draws each member but Skeleton alike.
double randomPointWorth() {
    double sum = 0;
    int draws = 0;
    // The range includes Random itself. It and the two miner kinds count as a Goblin through
    // created(), so the Goblin's cost weighs more than once in the average.
    for (int k = 0; k <= static_cast<int>(UnitTypes::Random); ++k, ++draws)
        sum += UnitsRegistry::UnitsInfo[created(static_cast<UnitTypes>(k))].TroopCosts;
    return sum / draws;
}

class EnemyArmies : public ::testing::Test {
protected:
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 5}};
    // Declared after the world, so it is destroyed before it.
    World::Scope scope{world};

    void SetUp() override {
        world.log().setStderrEnabled(false);
        // Must come before place(), because the templates contain components of these types.
        registerGameTypes(world.types());
        UnitsRegistry::Init();
    }
    // The spawn points of a level's army, placed where the battle puts it.
    std::vector<EnemySpawnPoint*> place(int level) {
        GameObject* army = world.instantiate(armyPath(level), Vec3(0, 0, 0));
        // Reports a missing template but goes on, since a function that returns a value cannot use
        // ASSERT; the null check below then returns an empty list.
        EXPECT_TRUE(army) << armyPath(level) << ": " << world.templates().lastError();
        std::vector<EnemySpawnPoint*> points;
        if (!army)
            return points;
        // The search covers the whole world, and armies placed for earlier levels are still in it.
        // Comparing the roots keeps just the points of this army.
        for (EnemySpawnPoint* point : world.findObjectsOfType<EnemySpawnPoint>()) {
            if (&point->transform().root() == &army->transform())
                points.push_back(point);
        }
        return points;
    }
};

TEST_F(EnemyArmies, EveryLevelStandsInTheEnemyHalfWithTrainableKinds) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(armyPath(level));
        const std::vector<EnemySpawnPoint*> points = place(level);
        ASSERT_FALSE(points.empty());
        // New for each level, as armies of different levels may use the same spots. Positions are
        // compared in tenths, so x = 12.31 and x = 12.34 both become 123 and count as one place.
        std::set<std::pair<long, long>> spots;
        for (const EnemySpawnPoint* point : points) {
            const UnitTypes kind = point->_unitType;
            EXPECT_TRUE(kind == UnitTypes::Random || UnitsRegistry::UnitsInfo.contains(kind))
                << point->gameObject().name() << ": " << unitTypeName(kind);
            const Vec3 at = point->transform().position();
            EXPECT_GT(at.x, kFrontX) << point->gameObject().name();
            EXPECT_LE(at.x, kBackX) << point->gameObject().name();
            EXPECT_LE(std::abs(at.z), kHalfWidth) << point->gameObject().name();
            // Two units created on one spot would start inside each other.
            EXPECT_TRUE(spots.emplace(std::lround(at.x * 10), std::lround(at.z * 10)).second)
                << point->gameObject().name() << " shares its spot";
        }
    }
}

TEST_F(EnemyArmies, EachLevelIsAtLeastAsLargeAndWorthMoreThanTheOneBefore) {
    // An average stands in for Random points, so the worth of a level is the same on every run.
    const double randomWorth = randomPointWorth();
    std::size_t lastSize = 0;
    double lastWorth = 0;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(armyPath(level));
        const std::vector<EnemySpawnPoint*> points = place(level);
        double worth = 0;
        for (const EnemySpawnPoint* point : points) {
            const UnitTypes kind = point->_unitType;
            const UnitInfo* info = UnitsRegistry::UnitsInfo.find(created(kind));
            // A kind without registry data adds nothing here; the test above is the one that
            // reports it.
            worth += kind == UnitTypes::Random ? randomWorth : info ? info->TroopCosts : 0;
        }
        // The number of points may stay equal from one level to the next, but the worth must rise
        // strictly. Starting from 0, level 1 must already be worth something.
        EXPECT_GE(points.size(), lastSize);
        EXPECT_GT(worth, lastWorth);
        lastSize = points.size();
        lastWorth = worth;
    }
}

TEST_F(EnemyArmies, RandomPointsComeInFromTheMiddleLevels) {
    int firstRandom = 0;
    // Zero doubles as "none found yet" and ends the loop at the first level with a Random point.
    // If there is none at all, it stays 0 and fails the lower bound below.
    for (int level = 1; level <= kLevels && !firstRandom; ++level) {
        for (const EnemySpawnPoint* point : place(level)) {
            if (point->_unitType == UnitTypes::Random)
                firstRandom = level;
        }
    }
    EXPECT_GE(firstRandom, 6) << "early levels are fixed";
    EXPECT_LE(firstRandom, 10);
}

}  // namespace
}  // namespace sl
