/*
 * Runs the battle on the real asset directory and checks that code and data fit together. The
 * fixture registers the game types and collects error messages; most scene tests then store
 * preferences, load the "Game" scene, step the world and look objects up by name. The preferences
 * have to be in place before the load, so that the battle starts from them. The army test reads
 * templates without a scene, and the last test uses no fixture but two worlds that share one
 * preference file.
 */
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/GameController.h"
#include "battle/GameUI.h"
#include "battle/NotificationUI.h"
#include "campaign/LocationInfo.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "model/GameModel.h"
#include "model/UnitTypes.h"
#include "platform/PlatformServices.h"

namespace sl::test {
namespace {

// The game's own data, as a normal start loads it.
class GameScene : public ::testing::Test {
protected:
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 3}};
    // Declared after world because members are built in order and destroyed in reverse: the scope
    // needs a live world and ends before it.
    World::Scope scope{world};
    std::vector<std::string> errors;

    GameScene() {
        // Asset files name their components by type string, so the types are registered before any
        // test loads a scene or template.
        registerGameTypes(world.types());
        world.time().fixedStep = 1.0f / 60.0f;
        world.log().setStderrEnabled(false);
        // The text arrives as a view, so it is copied into a string that outlives the call.
        // Messages below Error are ignored.
        world.log().addListener([this](LogLevel level, std::string_view text) {
            if (level >= LogLevel::Error)
                errors.emplace_back(text);
        });
    }

    // Returns the first object with that name in world order, or null if there is none. Some tests
    // dereference the result at once, so a renamed object crashes them instead of failing an
    // expectation.
    GameObject* named(const std::string& name) const {
        for (GameObject* o : world.objects()) {
            if (o->name() == name)
                return o;
        }
        return nullptr;
    }
};

TEST_F(GameScene, ProvidesEveryNameTheBattleLooksUp) {
    world.prefs().setInt(GameModel::LEVEL, 3);
    ASSERT_TRUE(world.loadSceneNow("Game")) << world.templates().lastError();
    world.step(0);
    std::vector<std::string> names = {
        "GameController", "GameUI", "Manager", "Setup panel", "Setup gold text", "Level text",
        "Battle panel", "Pause panel", "Victory panel", "Defeat panel", "Loading overlay",
        "Play button", "Clear button", "Pause button", "Resume button", "Restart button",
        "Attack button", "Defend button", "Formation grid", "Notification window",
        "Notification OK button", "Privacy banner", "Start policy panel", "Start policy toggle",
        "Start policy accept button",
        // Looked up by the production manager.
        "Character buttons", "gold text", "added gold text", "gold warning",
        "Character selection button", "Loading bar", "Bomb button", "Bomb range",
        // Looked up by the castle battle.
        "Character panel", "Show/hide units", "Show/hide minimap", "Amount of units label",
        "Player castle strength text", "Enemy castle strength text", "Player castle strength bar",
        "Enemy castle strength bar", "Start panel", "Game over panel", "Game panel", "Mission",
        "Mission text"};
    // Rows count from 0, so the names run from "Unit button 0" to "Unit button 9".
    for (int row = 0; row < 10; ++row)
        names.push_back("Unit button " + std::to_string(row));
    for (const std::string& name : names)
        EXPECT_TRUE(named(name)) << name;
    // These four are found by tag, so their object names do not matter here.
    for (const char* tag : {"Player Castle", "Enemy Castle", "Enemy spawn position", "MainCamera"})
        EXPECT_TRUE(world.findWithTag(tag)) << tag;
    EXPECT_TRUE(GameUI::Instance.get());
    EXPECT_TRUE(NotificationUI::Instance.get());
    EXPECT_TRUE(Camera::main(world));
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GameScene, TheUnitBarLocksTheRowsAboveTheLevel) {
    world.prefs().setInt(GameModel::LEVEL, 1);
    ASSERT_TRUE(world.loadSceneNow("Game"));
    world.step(0);
    world.step(0);
    // Each row adds 0 or 1: an open row has a Button component and a locked one has none. A sum of
    // 1 together with a button on row 1 means that row 0 is closed too.
    int open = 0;
    for (int row = 0; row < 10; ++row)
        open += named("Unit button " + std::to_string(row))->getComponent<Button>() != nullptr;
    EXPECT_EQ(open, 1) << "only the knight at level 1";
    EXPECT_TRUE(named("Unit button 1")->getComponent<Button>());
}

TEST_F(GameScene, EveryLevelHasAnArmyOfCatalogueKinds) {
    // Starting at 0 lets the first level have any size. Later levels may equal the one before but
    // not fall below it.
    std::size_t previous = 0;
    for (int level = 1; level <= GameModel::MaxLevel; ++level) {
        const std::string path = GameController::kArmyPath + std::to_string(level);
        const Template* army = world.templates().load(path);
        ASSERT_TRUE(army) << world.templates().lastError();
        const auto& root = army->roots().front();
        ASSERT_TRUE(root.contains("children")) << path;
        std::size_t points = 0;
        for (const auto& point : root["children"]) {
            for (const auto& component : point["components"]) {
                // Stops at any other component type, so _unitType below is read from spawn points
                // only.
                ASSERT_EQ(component["type"], "EnemySpawnPoint") << path;
                EXPECT_NE(component["_unitType"], "Skeleton") << path << ": never trained";
                // Counts spawn components rather than children, so a child with two of them counts
                // twice.
                ++points;
            }
        }
        EXPECT_GE(points, previous) << path << ": armies do not shrink";
        previous = points;
    }
}

TEST_F(GameScene, PlayingBringsTheArmyOnTheField) {
    world.prefs().setInt(GameModel::LEVEL, 1);
    world.prefs().setInt("AGREED_START_POLICY", 1);
    ASSERT_TRUE(world.loadSceneNow("Game"));
    world.step(0);
    auto* controller = named("GameController")->getComponent<GameController>();
    world.instantiate("Units/UnarmedKnight", Vec3(-20, 0, 0));
    // Takes the last object in the world as the knight just instantiated, so nothing may be
    // created between these two lines.
    GameModel::AddPlayerTroop(&world.objects().back()->transform());
    controller->OnBattlePlay();
    // All twenty steps pass zero time, so the army has to arrive through steps alone and not
    // through elapsed seconds.
    for (int i = 0; i < 20; ++i)
        world.step(0);
    EXPECT_FALSE(GameModel::EnemyTroops->empty());
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Attack);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The device keeps its preferences between runs; the completion is reported on the first only.
TEST(DeviceReport, CompletionIsReportedOncePerDeviceAcrossRuns) {
    const std::string path = ::testing::TempDir() + "/siegeline-device-report.json";
    // A file left by an earlier run would already hold the completion, and the first count would
    // be 0 instead of 1.
    std::remove(path.c_str());
    std::vector<int> reports;
    for (int run = 0; run < 2; ++run) {
        // Each run gets a new world that is destroyed at the end of the loop body, so the
        // preference file is what links the two runs.
        World world{WorldOptions{SIEGELINE_ASSETS_DIR, 1}};
        World::Scope scope(world);
        world.log().setStderrEnabled(false);
        world.prefs().open(path, world.log());
        LocationInfo("2_4", 0, 0, 0, 0, "", 3, 300, false).OnLogLevelComplete();
        PlatformServices& platform = PlatformServices::of(world);
        platform.settle();
        int n = 0;
        for (const SdkMessage& m : platform.trace().sdkMessages())
            n += m.method == "trackEvent" && m.data == "Completed 2_4";
        reports.push_back(n);
    }
    std::remove(path.c_str());
    EXPECT_EQ(reports, (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace sl::test
