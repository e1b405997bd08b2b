/*
 * Exercises the static game model: stored level and flags, starting gold, tactic commands, troop
 * lists and the factory's answer to a missing template. Stored values are checked against the
 * fixture world's preference store, the rest through static members of GameModel. Commands run
 * from a table: each event gets a recorder that appends its name to one journal, and the journal
 * and both tactics are then compared with the row. InitGame has to run before troops can be
 * registered.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/GameFactory.h"

namespace sl::test {
namespace {

using Model = ModelTest;

TEST_F(Model, FreshInstallStartsAtLevelOneWithFlagsClear) {
    EXPECT_EQ(GameModel::Level(), 1);
    EXPECT_FALSE(GameModel::FirstMissionPressed());
    EXPECT_FALSE(GameModel::TutorialFinished());
    // Gold is level times 43 plus 200, so level 1 gives 243 and level 22 gives 946 + 200 = 1146.
    GameModel::ResetGold();
    EXPECT_EQ(GameModel::Gold, 243);
    GameModel::SetLevel(22);
    GameModel::ResetGold();
    EXPECT_EQ(GameModel::Gold, 22 * 43 + 200);
    EXPECT_EQ(world.prefs().getInt(GameModel::LEVEL), 22);
}

// Pairs a preference key with the getter and setter built on it, so the test can go round the
// setter and store raw numbers under the key.
struct FlagCase {
    const char* key;
    std::function<bool()> read;
    std::function<void(bool)> write;
    friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.key; }
};

class PersistedFlags : public ModelTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(PersistedFlags, AreTrueOnlyForAStoredOne) {
    const FlagCase& c = GetParam();
    // Numbers other than 1 must read as false, even 2 and -1, so the getter cannot be a plain test
    // for non-zero.
    for (int stored : {2, -1, 0}) {
        world.prefs().setInt(c.key, stored);
        EXPECT_FALSE(c.read()) << stored;
    }
    world.prefs().setInt(c.key, 1);
    EXPECT_TRUE(c.read());
    c.write(false);
    // The default of 9 tells a stored 0 from a missing key: had the setter deleted the entry, this
    // would read 9.
    EXPECT_EQ(world.prefs().getInt(c.key, 9), 0);
    c.write(true);
    EXPECT_EQ(world.prefs().getInt(c.key, 9), 1);
}

// The key doubles as the test name suffix, so it must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, PersistedFlags,
    ::testing::Values(FlagCase{GameModel::TUTORIAL_FINISHED, &GameModel::TutorialFinished,
                               &GameModel::SetTutorialFinished},
                      FlagCase{GameModel::FIRST_MISSION_PRESSED, &GameModel::FirstMissionPressed,
                               &GameModel::SetFirstMissionPressed}),
    [](const auto& info) { return std::string(info.param.key); });

// Every event writes its name into one journal.
std::vector<std::string>& journal() {
    // A static local lets plain function pointers reach the list without a capture; its entries
    // stay from test to test until someone clears them.
    static std::vector<std::string> entries;
    return entries;
}

struct Named {
    GameEvent* event;
    const char* name;
};

// A row's index is the template argument of its recorder, so record<0> writes PlayerTacticChange.
// Reordering rows is harmless as long as event and name stay together.
const Named kEvents[] = {
    {&GameModel::OnPlayerTacticChange, "PlayerTacticChange"},
    {&GameModel::OnPlayerAttackStart, "PlayerAttack"},
    {&GameModel::OnPlayerDefenseStart, "PlayerDefense"},
    {&GameModel::OnPlayerIdleStart, "PlayerIdle"},
    {&GameModel::OnOpponentTacticChange, "OpponentTacticChange"},
    {&GameModel::OnOpponentAttackStart, "OpponentAttack"},
    {&GameModel::OnOpponentDefenseStart, "OpponentDefense"},
    {&GameModel::OnOpponentIdleStart, "OpponentIdle"},
    {&GameModel::OnPressMission, "PressMission"},
};

// The recorder is subscribed as a function without arguments or captures, so the row number has to
// be a template argument, which gives one function per event.
template <std::size_t I>
void record() {
    journal().push_back(kEvents[I].name);
}

// The fold subscribes record<0> to row 0, record<1> to row 1 and so on up to record<8>.
template <std::size_t... I>
void subscribeAll(std::index_sequence<I...>) {
    (kEvents[I].event->subscribe(&record<I>), ...);
}

// Marks a side whose tactic the command must leave alone.
constexpr TacticTypes kUnchanged{-1};

// raised lists the expected event names in order. player and opponent hold the tactic after the
// command, or kUnchanged where the starting one must remain.
struct CommandCase {
    const char* name;
    void (*command)();
    std::vector<std::string> raised;
    TacticTypes player;
    TacticTypes opponent;
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

class Commands : public ModelTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Commands, RaiseTheTacticChangeFirstAndSetOnlyTheirSide) {
    const CommandCase& c = GetParam();
    subscribeAll(std::make_index_sequence<std::size(kEvents)>());
    // Starting from both values exposes a stray write: an idle command that set Defend would pass
    // from Defend but fail from Attack.
    for (TacticTypes start : {TacticTypes::Defend, TacticTypes::Attack}) {
        GameModel::PlayerTactic = GameModel::OpponentTactic = start;
        journal().clear();
        c.command();
        EXPECT_EQ(journal(), c.raised);
        EXPECT_EQ(GameModel::PlayerTactic, c.player == kUnchanged ? start : c.player);
        EXPECT_EQ(GameModel::OpponentTactic, c.opponent == kUnchanged ? start : c.opponent);
    }
}

INSTANTIATE_TEST_SUITE_P(All, Commands,
                         ::testing::Values(CommandCase{"PlayerAttack",
                                                       &GameModel::OnPlayerSelectAttackInvoke,
                                                       {"PlayerTacticChange", "PlayerAttack"},
                                                       TacticTypes::Attack,
                                                       kUnchanged},
                                           CommandCase{"PlayerDefense",
                                                       &GameModel::OnPlayerSelectDefenseInvoke,
                                                       {"PlayerTacticChange", "PlayerDefense"},
                                                       TacticTypes::Defend,
                                                       kUnchanged},
                                           CommandCase{"PlayerIdle",
                                                       &GameModel::OnPlayerSelectIdleInvoke,
                                                       {"PlayerTacticChange", "PlayerIdle"},
                                                       kUnchanged,
                                                       kUnchanged},
                                           CommandCase{"OpponentAttack",
                                                       &GameModel::OnOpponentSelectAttackInvoke,
                                                       {"OpponentTacticChange", "OpponentAttack"},
                                                       kUnchanged,
                                                       TacticTypes::Attack},
                                           CommandCase{"OpponentDefense",
                                                       &GameModel::OnOpponentSelectDefenseInvoke,
                                                       {"OpponentTacticChange", "OpponentDefense"},
                                                       kUnchanged,
                                                       TacticTypes::Defend},
                                           CommandCase{"OpponentIdle",
                                                       &GameModel::OnOpponentSelectIdleInvoke,
                                                       {"OpponentTacticChange", "OpponentIdle"},
                                                       kUnchanged,
                                                       kUnchanged},
                                           CommandCase{"PressMission",
                                                       &GameModel::OnPressMissionInvoke,
                                                       {"PressMission"},
                                                       kUnchanged,
                                                       kUnchanged}),
                         [](const auto& info) { return std::string(info.param.name); });

// Idle raises its events without storing a tactic, so for each side the Attack set just before
// remains.
TEST_F(Model, IdleAfterAttackLeavesTheTacticAtAttack) {
    GameModel::OnPlayerSelectAttackInvoke();
    GameModel::OnPlayerSelectIdleInvoke();
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
    GameModel::OnOpponentSelectAttackInvoke();
    GameModel::OnOpponentSelectIdleInvoke();
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Attack);
}

TEST_F(Model, OpponentAttackLogsWhetherAnyoneListens) {
    GameModel::OnOpponentSelectAttackInvoke();
    // Only the presence of a listener matters here; the name that record<0> writes to the journal
    // is not read.
    GameModel::OnOpponentAttackStart.subscribe(&record<0>);
    GameModel::OnOpponentSelectAttackInvoke();
    // The logged text holds the event name twice. One call before the subscription and one after
    // it give one False line and one True line.
    const std::string line = "OnOpponentAttackStart OnOpponentAttackStart != null = ";
    EXPECT_EQ(std::count(infos.begin(), infos.end(), line + "False"), 1);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), line + "True"), 1);
}

TEST_F(Model, InitGameCreatesEmptyListsAndKeepsTheOpponentTactic) {
    // Having no value is different from being empty: the lists come into being with InitGame and
    // start empty then.
    EXPECT_FALSE(GameModel::PlayerTroops.has_value());
    // Both sides are set to Attack so the results differ: InitGame puts the player back to Defend
    // and leaves the opponent alone.
    GameModel::OpponentTactic = TacticTypes::Attack;
    GameModel::PlayerTactic = TacticTypes::Attack;
    GameModel::SetLevel(3);
    GameModel::InitGame();
    EXPECT_EQ(GameModel::Gold, 3 * 43 + 200);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Attack);
    for (auto* list :
         {&GameModel::PlayerGoldCollectors, &GameModel::PlayerTroops, &GameModel::PlayerAllUnits,
          &GameModel::EnemyGoldCollectors, &GameModel::EnemyTroops, &GameModel::EnemyAllUnits}) {
        // A list without a value must stop the test here, because the next line dereferences it.
        ASSERT_TRUE(list->has_value());
        EXPECT_TRUE((*list)->empty());
    }
    ASSERT_TRUE(GameModel::GoldResources.has_value());
    EXPECT_TRUE(GameModel::GoldResources->empty());
}

TEST_F(Model, TroopsRegisterPerOccurrence) {
    GameModel::InitGame();
    GameObject& unit = world.createObject("unit");
    GameObject& other = world.createObject("other");
    GameModel::AddPlayerTroop(&unit.transform());
    GameModel::AddPlayerTroop(&other.transform());
    // Adding the same transform again makes a second entry, so the list is now unit, other, unit.
    GameModel::AddPlayerTroop(&unit.transform());
    EXPECT_EQ(GameModel::PlayerTroops->size(), 3u);
    EXPECT_EQ(GameModel::PlayerAllUnits->size(), 3u);
    EXPECT_TRUE(GameModel::EnemyAllUnits->empty());
    GameModel::RegisterPlayerTroopDeath(&unit.transform());
    ASSERT_EQ(GameModel::PlayerAllUnits->size(), 2u);
    // The first occurrence went; order is kept.
    EXPECT_EQ((*GameModel::PlayerAllUnits)[0].get(), &other);
    EXPECT_EQ((*GameModel::PlayerAllUnits)[1].get(), &unit);
    GameModel::RegisterEnemyTroopDeath(&unit.transform());  // absent: ignored
    // Sides are not exclusive: unit is still in the player's list when it joins the enemy's, and
    // no error is logged.
    GameModel::AddEnemyTroop(&unit.transform());
    EXPECT_EQ(GameModel::EnemyTroops->size(), 1u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(Model, RegistrationWithoutListsOrTroopIsALoggedError) {
    GameObject& unit = world.createObject("unit");
    // Before InitGame there is no list to add to, so the call logs an error and does not create
    // one.
    GameModel::AddPlayerTroop(&unit.transform());
    EXPECT_FALSE(GameModel::PlayerTroops.has_value());
    GameModel::InitGame();
    GameModel::AddEnemyTroop(nullptr);
    GameModel::RegisterPlayerTroopDeath(nullptr);
    EXPECT_TRUE(GameModel::EnemyTroops->empty());
    // The add without lists, the null add and the null death log one error each, which makes
    // three.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(Model, FactoryLogsThePathAndRefusesMissingTemplates) {
    // The path is logged below or beside the Error level and so lands in infos, while the missing
    // template adds to errors.
    EXPECT_EQ(GameFactory::CreateGameObject("Units/NoSuchUnit", Vec3(1, 2, 3)), nullptr);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "path = Units/NoSuchUnit"), 1);
    EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace sl::test
