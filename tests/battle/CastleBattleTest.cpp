/*
 * Checks how a castle battle is won, lost, paid for and shown, first through Manager's static
 * rules on plain numbers, then in the loaded "Castle" scene. The scene tests share a fixture whose
 * play() fills the static GameModel fields, loads the scene and runs one frame; after that, time
 * moves when a test steps the world. Much of the battle's state sits in statics of Manager,
 * GameModel and EnemySpawner, so tests write there to stage a situation. They read the outcome
 * from the same statics, from scene objects found by name, and from the log the fixture collects.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/Manager.h"
#include "campaign/CampaignFile.h"
#include "campaign/LocationInfo.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "model/GameFactory.h"
#include "model/GameModel.h"
#include "model/UnitTypes.h"
#include "model/UnitsRegistry.h"
#include "opponent/EnemySpawner.h"
#include "production/CharacterManager.h"
#include "units/Castle.h"
#include "units/Character.h"

namespace sl::test {
namespace {

// ---- The rules, from outside the scene ----------------------------------------------------------

struct RuleCase {
    const char* what;
    bool destroyCastle;
    // Kills asked for, and below it the seconds to last; zero or less in either means that
    // objective isn't set. killed and seconds further down are what the battle has reached.
    std::int32_t k;
    std::int32_t t;
    std::int32_t killed;
    float seconds;
    float enemyStrength;
    bool victory;
};

class VictoryRules : public ::testing::TestWithParam<RuleCase> {};

// The rows fix the boundaries. Kills count from the exact number upward, but time has to be
// passed: 60 s of 60 is no win, 60.5 s is. Kills and time set together must both be met, while a
// castle objective and kills are alternatives. An enemy castle at 0 wins nothing unless destroying
// it was asked for.
INSTANTIATE_TEST_SUITE_P(
    KillsTimeAndCastle, VictoryRules,
    ::testing::Values(RuleCase{"castle standing", true, 0, 0, 50, 500, 1, false},
                      RuleCase{"castle down", true, 0, 0, 0, 1, 0, true},
                      RuleCase{"K3 T0, two kills", false, 3, 0, 2, 500, 100, false},
                      RuleCase{"K3 T0, three kills", false, 3, 0, 3, 0.1f, 100, true},
                      RuleCase{"K3 T0, a jump from 2 to 4", false, 3, 0, 4, 0.1f, 100, true},
                      RuleCase{"K3 T60, kills early", false, 3, 60, 3, 10, 100, false},
                      RuleCase{"K3 T60, exactly 60 s", false, 3, 60, 3, 60, 100, false},
                      RuleCase{"K3 T60, both", false, 3, 60, 3, 60.5f, 100, true},
                      RuleCase{"K3 T60, time without kills", false, 3, 60, 2, 600, 100, false},
                      RuleCase{"K0 T60, before", false, 0, 60, 40, 59, 100, false},
                      RuleCase{"K0 T60, after", false, 0, 60, 0, 60.1f, 100, true},
                      RuleCase{"castle and kills: the kills win too", true, 3, 0, 3, 1, 100, true},
                      RuleCase{"no objective at all", false, 0, 0, 1000, 100000, 0, false},
                      RuleCase{"negative counts are none", false, -5, -1, 1000, 100000, 0, false}));

TEST_P(VictoryRules, DecideTheMission) {
    const RuleCase& c = GetParam();
    // The player's castle is held at a strength of 100, so none of the rows may end in defeat.
    const Manager::Judged j =
        Manager::Judge(c.destroyCastle, c.k, c.t, c.killed, c.seconds, 100, c.enemyStrength);
    EXPECT_EQ(j.victory, c.victory) << c.what;
    EXPECT_FALSE(j.gameOver) << c.what;
}

TEST(DefeatRule, TheFallenPlayerCastleLosesWhateverElseHolds) {
    // Zero already counts as fallen, even with the enemy castle down in the same moment. In the
    // next line the three kills are reached and the battle is still lost, and after it a remnant
    // of 0.5 keeps the castle in play.
    EXPECT_TRUE(Manager::Judge(true, 0, 0, 0, 1, 0, 0).gameOver);
    EXPECT_TRUE(Manager::Judge(false, 3, 0, 3, 1, -1, 100).gameOver);
    EXPECT_FALSE(Manager::Judge(false, 3, 0, 3, 1, 0.5f, 100).gameOver);
}

TEST(MissionTextOf, EachObjective) {
    // The castle objective takes over the whole text: the 3 kills and 60 seconds passed along with
    // it aren't mentioned.
    EXPECT_EQ(Manager::MissionText(true, 3, 60), "Destroy castle of the opponent");
    EXPECT_EQ(Manager::MissionText(false, 0, 0), "No mission");
    EXPECT_EQ(Manager::MissionText(false, 0, 90), "Battle at least 90 seconds.");
    EXPECT_EQ(Manager::MissionText(false, 12, 0), "Kill 12 enemies.");
    EXPECT_EQ(Manager::MissionText(false, 12, 90),
              "- Kill 12 enemies. \n- Battle at least 90 seconds.");
}

TEST(StrengthReadOut, DropsTheFractionAndAnEmptyStartShowsEmpty) {
    struct Case {
        float strength;
        const char* text;
    };
    // The fraction is cut off, not rounded, so 2999.999 reads "2999". A castle with 0.99 left
    // reads "0" although it hasn't fallen yet.
    for (const Case c : {Case{12.9f, "12"}, Case{0.99f, "0"}, Case{0, "0"}, Case{3000, "3000"},
                         Case{2999.999f, "2999"}}) {
        EXPECT_EQ(Manager::StrengthText(c.strength), c.text) << c.strength;
    }
    EXPECT_FLOAT_EQ(Manager::StrengthFill(750, 3000), 0.25f);
    EXPECT_FLOAT_EQ(Manager::StrengthFill(0, 0), 0) << "no 0 / 0";
    // A start of zero gives an empty bar whatever the present strength, where a plain 5 / 0 would
    // be infinite.
    EXPECT_FLOAT_EQ(Manager::StrengthFill(5, 0), 0);
}

TEST(VictoryRoute, MapOrOutroAfterTheLastMission) {
    struct Case {
        std::int32_t zone;
        std::int32_t location;
        const char* scene;
    };
    // The outro needs both zone 3 and a location of at least 5: 3_4 fails on the location, 2_5 and
    // 0_6 on the zone.
    for (const Case c : {Case{3, 5, "Outro0"}, Case{3, 6, "Outro0"}, Case{3, 4, "Map"},
                         Case{2, 5, "Map"}, Case{0, 6, "Map"}, Case{0, 0, "Map"}}) {
        EXPECT_STREQ(Manager::SceneAfterVictory(c.zone, c.location), c.scene)
            << c.zone << "_" << c.location;
    }
}

// ---- The scene
// -----------------------------------------------------------------------------------

// The "Castle" scene on the game's own data, started for a mission record.
class CastleScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 5}};
    // Declared after world, so it is destroyed first and the scope ends while the world still
    // exists.
    World::Scope scope{world};
    // Messages of level Error and above; the listener puts everything milder into lines.
    std::vector<std::string> errors;
    std::vector<std::string> lines;

    CastleScene() {
        registerGameTypes(world.types());
        // The types have to be registered before play() loads a scene made of them. The fixed step
        // below lets step(0) count as 1/60 s, which seconds() relies on.
        world.time().fixedStep = kFrame;
        world.log().setStderrEnabled(false);
        world.log().addListener([this](LogLevel level, std::string_view text) {
            (level >= LogLevel::Error ? errors : lines).emplace_back(text);
        });
    }

    // Sets the mission before loading, because the scene's set-up works from it, and replaces
    // whatever record an earlier test left in the static. The Manager returned is the one of the
    // scene just loaded, so a test that plays again has to use the new reference.
    Manager& play(std::shared_ptr<LocationInfo> record = nullptr, std::int32_t zone = 0,
                  std::int32_t location = 1) {
        GameModel::LocationInfo = std::move(record);
        GameModel::CurrentZoneIndex = zone;
        GameModel::CurrentLocationIndex = location;
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed load is
        // reported here without ending the test.
        EXPECT_TRUE(world.loadSceneNow("Castle")) << world.templates().lastError();
        world.step(0);
        return *Manager::Instance.get();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }
    // Adding one half rounds to the nearest frame: 0.2 s is 12 frames. Without it a quotient
    // falling just short of 12 would be cut to 11.
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    // Returns the first match and doesn't look at whether it is active, which leaves that question
    // to shown().
    GameObject* named(const std::string& name) const {
        for (GameObject* o : world.objects()) {
            if (o->name() == name)
                return o;
        }
        return nullptr;
    }
    // A missing object counts as not shown too. ProvidesEveryNameTheBattleLooksUp checks that the
    // panels asked about here exist, so that a misspelt name doesn't pass for a hidden panel.
    bool shown(const std::string& name) const {
        const GameObject* o = named(name);
        return o && o->activeInHierarchy();
    }
    std::string textOf(const std::string& name) const {
        const GameObject* o = named(name);
        const Text* t = o ? o->getComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : "<none>";
    }
    // Whether the map was asked for (the map scene may not be in this checkout).
    bool wentToMap() const {
        // Either the map is loaded, or the attempt left an error with the scene's name in quotes.
        // The second way reads the collected errors, so an old entry would count as well.
        if (world.sceneName() == "Map")
            return true;
        for (const std::string& e : errors) {
            if (e.find("\"Map\"") != std::string::npos)
                return true;
        }
        return false;
    }
    // Places a goblin without the spawner or its gold. Its side is set before it joins the enemy
    // list.
    Character& enemy(Vec3 at) {
        GameObject* o = GameFactory::CreateGameObject("Units/Goblin", at);
        Character& c = *o->getComponent<Character>();
        c.SetIsEnemy();
        GameModel::AddEnemyTroop(&o->transform());
        return c;
    }
    // A player's press on a widget: down and up over two frames.
    void press(const std::string& name) {
        // A failed ASSERT leaves this helper, not the test that called it. The three frames
        // afterwards cover the press, the release and one more.
        ASSERT_TRUE(world.system<EventSystem>().click(world, name)) << name;
        frames(3);
    }
    // Finds the button by its row in production.troops and clicks the centre of its rectangle, as
    // rows are told apart by index, not name. In the tests below row 0 trains the miner and row 1
    // the knight.
    void pressRow(std::size_t row) {
        const CharacterManager& production = *CharacterManager::Instance.get();
        ASSERT_LT(row, production.troops.size());
        const GameObject* button = production.troops[row].button.get();
        ASSERT_TRUE(button);
        const RectTransform* rect = button->getComponent<RectTransform>();
        ASSERT_TRUE(world.system<EventSystem>().clickAt(world, rect->worldRect().center()));
        frames(3);
    }
    // Gives null while the list is missing or empty or the unit is gone, so a loop can ask every
    // frame until the first unit appears.
    static Character* firstPlayerUnit() {
        if (!GameModel::PlayerTroops || GameModel::PlayerTroops->empty())
            return nullptr;
        GameObject* o = (*GameModel::PlayerTroops)[0].get();
        return o ? o->getComponent<Character>() : nullptr;
    }
    // The castle is made of several tagged pieces, so the distance is taken to each. If none
    // carries the tag, the result is the origin.
    Vec3 nearestEnemyCastlePiece(Vec3 from) const {
        Vec3 best(0);
        float bestDistance = 1e30f;
        for (Castle* piece : world.findObjectsOfType<Castle>()) {
            if (!piece->gameObject().compareTag("Enemy Castle"))
                continue;
            const float d = math::distance(piece->transform().position(), from);
            if (d < bestDistance) {
                bestDistance = d;
                best = piece->transform().position();
            }
        }
        return best;
    }
    // The gold argument is what the player starts with. The 150 at the end is the opponent's,
    // which SetUpStartsFreshFromTheRecordAndItsObjective expects to be passed over.
    static std::shared_ptr<LocationInfo> record(const char* key, std::int32_t gold = 300) {
        return std::make_shared<LocationInfo>(key, 0, 0, 0, 0, "Test mission", 4, gold, false, 150);
    }
};

TEST_F(CastleScene, ProvidesEveryNameTheBattleLooksUp) {
    play();
    for (const char* name : {"Manager",
                             "Character panel",
                             "Show/hide units",
                             "Show/hide minimap",
                             "Amount of units label",
                             "Player castle strength text",
                             "Enemy castle strength text",
                             "Player castle strength bar",
                             "Enemy castle strength bar",
                             "Start panel",
                             "Game over panel",
                             "Victory panel",
                             "Game panel",
                             "Mission",
                             "Mission text",
                             "Character buttons",
                             "gold text",
                             "added gold text",
                             "gold warning",
                             "Character selection button",
                             "Loading bar",
                             "Bomb button",
                             "Bomb range",
                             "Minimap",
                             "Attack button",
                             "Defend button",
                             "Surrender button",
                             "GameController"}) {
        EXPECT_TRUE(named(name)) << name;
    }
    for (const char* tag : {"Player Castle", "Enemy Castle", "Enemy spawn position", "MainCamera"})
        EXPECT_TRUE(world.findWithTag(tag)) << tag;
    ASSERT_NE(named("Manager")->getComponent<CharacterManager>(), nullptr);
    EXPECT_TRUE(EnemySpawner::Instance.get());
    // errors.front() is evaluated only when the check fails, and then the list has at least one
    // entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CastleScene, SetUpStartsFreshFromTheRecordAndItsObjective) {
    // Leftovers of an earlier battle, put in the statics on purpose: loading a scene doesn't clear
    // statics by itself, so the battle's set-up has to.
    Manager::victory = true;
    Manager::gameOver = true;
    Manager::enemiesKilled = 9;
    Manager& m = play(record("0_4", 321), 0, 4);
    EXPECT_FALSE(Manager::victory);
    EXPECT_FALSE(Manager::gameOver);
    EXPECT_EQ(Manager::enemiesKilled, 0);
    EXPECT_EQ(GameModel::Gold, 321);
    // The opponent starts every castle battle with 100, whatever the record says (150 here).
    EXPECT_EQ(EnemySpawner::Gold, 100.0f);
    // The campaign gives 0_4 a kill-and-last objective.
    EXPECT_FALSE(m.destroyCastle);
    // Only lower bounds, so the campaign's numbers can be retuned. The text is then compared with
    // what MissionText makes of the same numbers.
    EXPECT_GE(m.killEnemies, 1);
    EXPECT_GE(m.timeSeconds, 1);
    EXPECT_EQ(textOf("Mission text"), Manager::MissionText(false, m.killEnemies, m.timeSeconds));
    EXPECT_FALSE(shown("Mission"));
    EXPECT_GT(m.playerCastleStrengthStart, 0);
    EXPECT_GT(m.enemyCastleStrengthStart, 0);
    EXPECT_EQ(textOf("Player castle strength text"),
              Manager::StrengthText(m.playerCastleStrengthStart));
    // Four unit kinds: four production buttons.
    EXPECT_EQ(named("Character buttons")->transform().children().size(), 4u);
}

TEST_F(CastleScene, TheStartPanelFadesIntoTheBattlePanel) {
    play();
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_TRUE(shown("Start panel"));
    EXPECT_FALSE(shown("Game panel"));
    // Long enough for the fade to end and the two panels to have changed places.
    seconds(2);
    EXPECT_FALSE(shown("Start panel"));
    EXPECT_TRUE(shown("Game panel"));
}

TEST_F(CastleScene, TwoKillsInOneFrameReachTheCount) {
    Manager& m = play();
    // The objective is overwritten after set-up, so the test doesn't hang on what the campaign
    // gives this mission.
    m.destroyCastle = false;
    m.killEnemies = 3;
    m.timeSeconds = 0;
    Character& a = enemy(Vec3(40, 0, 30));
    Character& b = enemy(Vec3(42, 0, 30));
    Character& c = enemy(Vec3(44, 0, 30));
    frames(2);
    c.lives = 0;
    frames(1);
    EXPECT_EQ(Manager::enemiesKilled, 1);
    EXPECT_FALSE(Manager::victory);
    // The next two deaths take the count from 2 straight to 4, past the target of 3. A rule
    // testing for exactly 3 would miss this win.
    Manager::enemiesKilled = 2;  // one more died earlier
    a.lives = 0;
    b.lives = 0;
    frames(1);
    EXPECT_EQ(Manager::enemiesKilled, 4);
    // The count is checked right after the deaths, and victory one frame later, when the new count
    // has been judged.
    frames(1);
    EXPECT_TRUE(Manager::victory);
    EXPECT_FALSE(shown("Victory panel")) << "the panel comes 1.4 s later";
    seconds(1.5f);
    EXPECT_TRUE(shown("Victory panel"));
    // play() was given no record here, so the battle has to provide the one that is marked as
    // completed.
    EXPECT_TRUE(GameModel::LocationInfo->IsCompleted());
}

TEST_F(CastleScene, WithoutAnObjectiveTheBattleGoesOn) {
    Manager& m = play();
    m.destroyCastle = false;
    m.killEnemies = 0;
    m.timeSeconds = 0;
    // Everything that could win under some objective is made true: the castle is down, 100 enemies
    // are dead and half a minute passes. With no objective set, none of it counts.
    for (GameObject* piece : world.findGameObjectsWithTag("Enemy Castle"))
        piece->getComponent<Castle>()->lives = 0;
    Manager::enemiesKilled = 100;
    seconds(30);
    EXPECT_FALSE(Manager::victory);
    EXPECT_EQ(m.enemyCastleStrength, 0);
}

TEST_F(CastleScene, AWinInTheLastZoneEndsInTheOutroAndElsewhereOnTheMap) {
    struct Case {
        std::int32_t location;
        const char* scene;
    };
    for (const Case c : {Case{5, "Outro0"}, Case{4, "Map"}}) {
        SCOPED_TRACE(c.location);
        // wentToMap() also searches old errors, so one left by the first round could answer for
        // the second.
        errors.clear();
        Manager& m = play(record("3_x"), 3, c.location);
        m.destroyCastle = true;
        for (GameObject* piece : world.findGameObjectsWithTag("Enemy Castle"))
            piece->getComponent<Castle>()->lives = 0;
        // The checks at 1.3 s and 1.5 s enclose the panel's delay of 1.4 s: still hidden at the
        // first, shown at the second.
        seconds(1.3f);
        EXPECT_TRUE(Manager::victory);
        EXPECT_FALSE(shown("Victory panel"));
        seconds(0.2f);
        EXPECT_TRUE(shown("Victory panel"));
        seconds(4.1f);
        // The outro must really be the loaded scene, while for the map it is enough that it was
        // asked for.
        if (std::string(c.scene) == "Outro0")
            EXPECT_EQ(world.sceneName(), "Outro0");
        else
            EXPECT_TRUE(wentToMap());
    }
}

TEST_F(CastleScene, TheFallenCastleShowsDefeatAndLeadsToTheMap) {
    Manager& m = play();
    for (GameObject* piece : world.findGameObjectsWithTag("Player Castle"))
        piece->getComponent<Castle>()->lives = 0;
    frames(2);
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_TRUE(shown("Game over panel"));
    EXPECT_FALSE(shown("Game panel"));
    EXPECT_EQ(textOf("Player castle strength text"), "0");
    EXPECT_FLOAT_EQ(named("Player castle strength bar")->getComponent<Image>()->fillAmount, 0);
    (void)m;
    seconds(3.1f);
    EXPECT_TRUE(wentToMap());
}

TEST_F(CastleScene, SurrenderReachesTheMap) {
    Manager& m = play();
    seconds(2);
    // With the scale at 0 game time stands still, so a delay that went on counting it would never
    // end, and neither the panel nor the map would come.
    world.time().timeScale = 0;  // as with a menu open
    m.surrender();
    frames(1);
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_TRUE(shown("Game over panel"));
    seconds(3.1f);
    EXPECT_TRUE(wentToMap());
}

TEST_F(CastleScene, TheTrickleComesAfterThirtySecondsOnlyWithoutCollectors) {
    play();
    const std::int32_t start = GameModel::Gold;
    // play() has run one frame, so this ends at frame 1795, just short of the 1800 that make 30 s.
    // The 12 frames that follow reach 1807, so the first gift falls between the two checks.
    seconds(29.9f);
    EXPECT_EQ(GameModel::Gold, start);
    seconds(0.2f);
    const std::int32_t first = GameModel::Gold - start;
    EXPECT_GE(first, 5);
    EXPECT_LE(first, 9);
    EXPECT_EQ(textOf("added gold text"), "") << "no notice for the trickle";
    // Then 5 to 9 gold every 5 to 10 s.
    std::int32_t gifts = 0;
    std::int32_t last = GameModel::Gold;
    // One minute, a frame at a time, so that each gift is measured on its own. Gaps of 10 s give
    // about 6 gifts and gaps of 5 s about 12, which are the limits below.
    for (int i = 0; i < 60 * 60; ++i) {
        frames(1);
        if (GameModel::Gold != last) {
            EXPECT_GE(GameModel::Gold - last, 5);
            EXPECT_LE(GameModel::Gold - last, 9);
            ++gifts;
            last = GameModel::Gold;
        }
    }
    EXPECT_GE(gifts, 6);
    EXPECT_LE(gifts, 12);
    // A collector at work stops it.
    GameObject& miner = world.createObject("miner");
    // A bare object will do: an entry in this list is what stops the trickle, whether or not it
    // digs.
    GameModel::PlayerGoldCollectors->push_back(ObjectRef(&miner));
    last = GameModel::Gold;
    seconds(30);
    EXPECT_EQ(GameModel::Gold, last);
}

TEST_F(CastleScene, TheTogglesShowAndHideAndSaySo) {
    Manager& m = play();
    seconds(2);
    ASSERT_TRUE(shown("Character panel"));
    // The sign on the button stands for what the next press does: "+" while the panel is hidden,
    // "-" while it is shown.
    m.showHideUnits();
    EXPECT_FALSE(shown("Character panel"));
    EXPECT_EQ(textOf("Show/hide units"), "+");
    m.showHideUnits();
    EXPECT_TRUE(shown("Character panel"));
    EXPECT_EQ(textOf("Show/hide units"), "-");

    EXPECT_FALSE(shown("Minimap"));
    m.showHideMinimap();
    // The minimap is looked at one frame after the call, whereas the unit panel above is checked
    // at once.
    frames(1);
    EXPECT_TRUE(shown("Minimap"));
    EXPECT_EQ(textOf("Show/hide minimap"), "-");
    m.showHideMinimap();
    frames(1);
    EXPECT_FALSE(shown("Minimap"));
    EXPECT_EQ(textOf("Show/hide minimap"), "+");
}

TEST_F(CastleScene, AGateBuiltUnitWaitsForTheNextOrderAndThenObeysIt) {
    play();
    EnemySpawner::Gold = 0;  // the only enemy is the one placed below
    seconds(2);
    GameModel::Gold = 1000;
    pressRow(1);
    Character* built = nullptr;
    // Training takes time, so the list is polled for up to 20 s, or 1200 frames, and the loop ends
    // with the first unit.
    for (int i = 0; i < 60 * 20 && !built; ++i) {
        frames(1);
        built = firstPlayerUnit();
    }
    ASSERT_TRUE(built) << "a knight from the gate";
    Character& knight = *built;
    const Vec3 gate = knight.transform().position();
    EXPECT_NE(textOf("Amount of units label").find("Player Units: 1  |  Enemy Units: "),
              std::string::npos);
    // Five seconds without an order: the step must still be ActionNoAction, and the half unit
    // allowed below leaves room for slight shifting but not for a walk.
    seconds(5);
    EXPECT_EQ(knight.currentStep(), &Character::ActionNoAction) << "no order comes with it";
    EXPECT_LT(math::distance(knight.transform().position(), gate), 0.5f);

    press("Attack button");
    seconds(1);
    EXPECT_EQ(knight.currentStep(), &Character::ActionAttack);
    EXPECT_GT(math::distance(knight.transform().position(), gate), 1.0f);

    // Back to its defence point, where it stops...
    press("Defend button");
    for (int i = 0; i < 60 * 40 && knight.currentStep() != &Character::ActionDefenseIdle; ++i)
        frames(1);
    ASSERT_EQ(knight.currentStep(), &Character::ActionDefenseIdle);
    // ...and an enemy out of its reach, nearer than the enemy castle, for it to go for.
    const Vec3 post = knight.transform().position();
    const Vec3 castle = nearestEnemyCastlePiece(post);
    const Vec3 between = post + (castle - post) * 0.5f;
    // Guards the staging: the midpoint must lie at least 2 units beyond the knight's reach.
    // Otherwise it could strike from its post, and the walk of more than 3 units checked below
    // would prove nothing.
    ASSERT_GT(math::distance(between, post), knight.minAttackDistance + 2);
    enemy(Vec3(between.x, post.y, between.z));
    press("Attack button");
    seconds(2);
    EXPECT_EQ(knight.currentStep(), &Character::ActionAttack);
    EXPECT_GT(math::distance(knight.transform().position(), post), 3.0f)
        << "an attack order sets off a unit that stood at its post";
}

TEST_F(CastleScene, TheOpponentsNewUnitsWaitForItsNextOrderToo) {
    play();
    seconds(1);
    EnemySpawner& spawner = *EnemySpawner::Instance.get();
    // Given before the goblin exists, so this order must not carry over to it. The same call
    // further down, with the goblin in place, must set it off.
    GameModel::OnOpponentSelectAttackInvoke();
    // Chooses the unit directly, so the test doesn't wait for the spawner's own decision. The new
    // goblin is then the last entry in the enemy list.
    spawner._currentUnitInfo = UnitsRegistry::UnitsInfo[UnitTypes::Goblin];
    spawner.SpawnUnit();
    Character& goblin = *GameModel::EnemyTroops->back()->getComponent<Character>();
    const Vec3 gate = goblin.transform().position();
    seconds(5);
    EXPECT_EQ(goblin.currentStep(), &Character::ActionNoAction) << "made after the attack order";
    EXPECT_LT(math::distance(goblin.transform().position(), gate), 0.5f);
    GameModel::OnOpponentSelectAttackInvoke();
    seconds(1);
    EXPECT_EQ(goblin.currentStep(), &Character::ActionAttack);
    EXPECT_GT(math::distance(goblin.transform().position(), gate), 1.0f);
}

TEST_F(CastleScene, TheTrickleRunsOnWhileAMinerDigs) {
    play();
    EnemySpawner::Gold = 0;  // no opponent's units to cut the miner's work short
    seconds(2);
    GameModel::Gold = 1000;
    pressRow(0);
    Character* miner = nullptr;
    for (int i = 0; i < 60 * 20 && !miner; ++i) {
        frames(1);
        miner = firstPlayerUnit();
    }
    ASSERT_TRUE(miner);
    // The unit gets one frame to take up its work before its step is checked.
    frames(1);
    ASSERT_EQ(miner->currentStep(), &Character::ActionRunToResources) << "it goes digging";
    int trickles = 0;
    int deliveries = 0;
    std::int32_t last = GameModel::Gold;
    // Follows 100 s frame by frame. Even if the miner appears early, some 70 s remain after the
    // first 30, enough for about seven gifts at the slowest pace of 10 s; the test asks for six.
    for (int i = 0; i < 60 * 100; ++i) {
        frames(1);
        const std::int32_t added = GameModel::Gold - last;
        last = GameModel::Gold;
        if (added == 0)
            continue;
        ASSERT_TRUE(miner->_goldCollector) << "still digging";
        // The two ranges don't overlap, so the size of a single gain tells where it came from: 7
        // is a trickle, 25 a load.
        if (added >= 5 && added <= 9)
            ++trickles;
        else if (added >= 20 && added <= 34)
            ++deliveries;
        else
            ADD_FAILURE() << "+" << added << " is neither trickle nor load";
    }
    EXPECT_GE(deliveries, 1);
    EXPECT_GE(trickles, 6) << "5 to 9 gold every 5 to 10 s after the first 30 s";
    // A digging miner isn't entered in this list, which is why the trickle runs on beside its
    // loads.
    EXPECT_TRUE(GameModel::PlayerGoldCollectors->empty());
}

TEST_F(CastleScene, TheOpponentsGoldComesOnlyFromItsMinersLoads) {
    play();
    EXPECT_EQ(EnemySpawner::Gold, EnemySpawner::kStartGold);
    int loads = 0;
    float last = EnemySpawner::Gold;
    for (int i = 0; i < 60 * 150; ++i) {
        frames(1);
        const float added = EnemySpawner::Gold - last;
        last = EnemySpawner::Gold;
        // A negative difference is the opponent paying for units and is passed over. Gains must
        // have the size of a miner's load, so a trickle of 5 to 9 would fail here.
        if (added > 0) {
            EXPECT_GE(added, 20) << "at " << i / 60 << " s";
            EXPECT_LE(added, 34) << "at " << i / 60 << " s";
            ++loads;
        }
    }
    EXPECT_GE(loads, 1);
}

TEST_F(CastleScene, AnOpponentWithoutGoldTrainsNothing) {
    play();
    EnemySpawner::Gold = 0;
    // Two minutes are far more than the 30 s after which the player's trickle begins, so gold
    // still at 0 also shows that the opponent has no such income.
    seconds(120);
    EXPECT_EQ(EnemySpawner::Gold, 0.0f);
    EXPECT_TRUE(GameModel::EnemyTroops->empty());
}

TEST_F(CastleScene, TheBombChargesIsAimedAndHitsEnemiesInRange) {
    play();
    CharacterManager& production = *CharacterManager::Instance.get();
    // Also protects the division below, which turns the speed into the seconds a full charge
    // takes: a speed of 0.1 would mean 10 s.
    ASSERT_GT(production.bombLoadingSpeed, 0);
    frames(1);
    production.placeBomb();
    EXPECT_FALSE(production.isPlacingBomb) << "not charged yet";
    EXPECT_FALSE(shown("Bomb range"));
    seconds(1.0f / production.bombLoadingSpeed + 0.1f);
    // The wait runs 0.1 s past the full charge, so this also checks that the progress stops at 1.
    EXPECT_FLOAT_EQ(production.bombProgress, 1);
    EXPECT_FLOAT_EQ(named("Loading bar")->getComponent<Image>()->fillAmount, 1);
    production.placeBomb();
    EXPECT_TRUE(production.isPlacingBomb);
    EXPECT_TRUE(shown("Bomb range"));

    const Vec3 at(20, 0, 30);
    // One goblin half a unit inside the range and one half a unit outside, along different axes,
    // so the range is tested close to its edge.
    Character& near = enemy(at + Vec3(production.BombRange - 0.5f, 0, 0));
    Character& far = enemy(at + Vec3(0, 0, production.BombRange + 0.5f));
    // Lives are read after this frame and no other frame runs before the checks, so the explosion
    // is all that can change them.
    frames(1);
    const float nearLives = near.lives;
    const float farLives = far.lives;
    production.explodeBomb(at);
    // The full damage is expected even this close to the edge: it doesn't weaken with distance.
    EXPECT_FLOAT_EQ(near.lives, nearLives - production.bombDamage);
    EXPECT_FLOAT_EQ(far.lives, farLives);
    EXPECT_FALSE(production.isPlacingBomb);
    EXPECT_EQ(production.bombProgress, 0);
    EXPECT_FALSE(shown("Bomb range"));
}

}  // namespace
}  // namespace sl::test
