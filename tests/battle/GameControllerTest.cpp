/*
 * Walks the battle controller through set-up, play, victory, defeat, pause and restart, and checks
 * the model, the panels, the SDK messages and the scene loads at each stage. Tests share the flow
 * fixture: battle(level) sets the scene up, unit() puts troops on the field, and registering a
 * death in GameModel is what ends a fight. The result is then played out by timers running on
 * scaled time, which is why pausing delays them. Times are checked in whole frames of 1/60 s, so
 * order and amount of stepping matter.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/InputSystem.h"
#include "engine/ScriptedInput.h"

namespace sl::test {
namespace {

const std::string kInit = R"(init {"game_object_name":"GameController"})";

// The level is written as a JSON string, in quotes, and the text must match the SDK message
// character for character.
std::string levelEvent(const std::string& type, int level) {
    return "trackEvent {\"event_type\":\"" + type + "\",\"event_data\":\"" + std::to_string(level) +
           "\"}";
}

struct AdvanceCase {
    int level;
    float draw;
    int next;
};

class LevelAdvance : public ::testing::TestWithParam<AdvanceCase> {};

// Below level 22 the draw is ignored and the level goes up by one. From 22 a draw of 0.8 still
// repeats 22 and 0.81 moves on to 23; from 23 a draw of 0.2 goes back to 22 and 1.0 stays. Play
// therefore goes on between the last two levels.
TEST_P(LevelAdvance, FollowsTheLevelJustWon) {
    EXPECT_EQ(GameController::NextLevel(GetParam().level, GetParam().draw), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelAdvance,
                         ::testing::Values(AdvanceCase{1, 0.99f, 2}, AdvanceCase{5, 0.5f, 6},
                                           AdvanceCase{21, 0.99f, 22}, AdvanceCase{22, 0.8f, 22},
                                           AdvanceCase{22, 0.81f, 23}, AdvanceCase{23, 0.2f, 22},
                                           AdvanceCase{23, 1.0f, 23}));

struct LabelCase {
    int level;
    std::string label;
};

class LevelLabel : public ::testing::TestWithParam<LabelCase> {};

// 22 and 23 are the levels that alternate at the end, so they show no number.
TEST_P(LevelLabel, IsEmptyFromTheLastLevelOn) {
    EXPECT_EQ(GameUI::LevelLabel("Level", GetParam().level), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLabel,
                         ::testing::Values(LabelCase{1, "Level 1"}, LabelCase{21, "Level 21"},
                                           LabelCase{22, ""}, LabelCase{23, ""}));

TEST_F(FlowTest, SetUpCapsTheLevelAndStartsTheBattleModel) {
    // A stored 30 is brought down to 22, and gold, label and the EnterLevel event must all use the
    // capped value. The gold amounts expected in these tests fit 200 + 43 per level: 1146 for 22,
    // 501 for 7 and 243 for 1.
    battle(30);
    EXPECT_EQ(GameModel::Level(), 22);
    EXPECT_EQ(GameModel::Gold, 1146);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    EXPECT_TRUE(GameModel::PlayerTroops && GameModel::PlayerTroops->empty());
    EXPECT_TRUE(inPhase(&GameController::ActionSetupFormation));
    EXPECT_EQ(levelText->text, "");
    EXPECT_EQ(goldText->text, "1146");
    EXPECT_EQ(sdkLines(), (std::vector<std::string>{kInit, levelEvent("EnterLevel", 22)}));
    // Analytics is started on every battle set-up but reaches the service once.
    EXPECT_EQ(platform.trace().serviceCalls("TalkingData").front().call, "start");
    EXPECT_EQ(platform.trace().serviceCalls("TalkingData").size(), 2u) << "start, then EnterLevel";
}

// A store that lost its level to corruption must not lock every unit and every army away.
class StoredLevelBelowOne : public FlowTest, public ::testing::WithParamInterface<int> {};

// Zero and negative levels are both replaced by 1 before gold, label and event are derived. The
// log line still names the stored value, not the replacement.
TEST_P(StoredLevelBelowOne, StartsFromTheFirstLevel) {
    battle(GetParam());
    EXPECT_EQ(GameModel::Level(), 1);
    EXPECT_EQ(GameModel::Gold, 243);
    EXPECT_EQ(levelText->text, "Level 1");
    EXPECT_EQ(sdkLines(), (std::vector<std::string>{kInit, levelEvent("EnterLevel", 1)}));
    EXPECT_TRUE(logged("GameController: stored level " + std::to_string(GetParam()) +
                       " is below 1; playing level 1"));
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredLevelBelowOne, ::testing::Values(0, -7));

TEST_F(FlowTest, SetUpShowsTheLevelBelowTheLast) {
    battle(7);
    EXPECT_EQ(levelText->text, "Level 7");
    EXPECT_EQ(goldText->text, "501");
}

TEST_F(FlowTest, PlayWithoutUnitsShowsTheNoticeAndHoldsTime) {
    battle(1);
    controller->OnBattlePlay();
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(noticeText->text, "Place a unit first");
    EXPECT_TRUE(logged("SHOW NOTIFICATION  |Place a unit first"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    // 180 frames run below without moving this value. The comparison can be exact because nothing
    // is added while the scale is 0.
    const double held = world.time().timeSinceLevelLoad;
    seconds(3);
    EXPECT_EQ(world.time().timeSinceLevelLoad, held);
    EXPECT_TRUE(inPhase(&GameController::ActionSetupFormation));
    EXPECT_TRUE(setup->activeSelf());
    NotificationUI::Instance->OnButtonOk();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(FlowTest, PlayBringsTheArmyAndOrdersTheAttack) {
    battle(1);
    // One player unit is enough to get past the empty-formation notice.
    unit(false);
    controller->OnBattlePlay();
    EXPECT_TRUE(world.find("EnemyArmyLevel1"));
    EXPECT_TRUE(battlePanel->activeSelf());
    EXPECT_FALSE(setup->activeSelf());
    EXPECT_TRUE(inertia->enabled() && mover->enabled());
    EXPECT_TRUE(inPhase(&GameController::ActionGame));
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    // 12 frames is 0.2 s, before the order; the 3 frames below make 0.25 s, past the 0.22 s delay.
    seconds(0.2);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend) << "not before 0.22 s";
    seconds(0.05);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Attack);
}

TEST_F(FlowTest, AMissingArmyKeepsTheSetUp) {
    battle(2);  // the test data has no army for level 2
    // Without this unit the play button would stop at the notice and the missing army would not be
    // tried.
    unit(false);
    controller->OnBattlePlay();
    EXPECT_TRUE(inPhase(&GameController::ActionSetupFormation));
    EXPECT_TRUE(setup->activeSelf());
    EXPECT_FALSE(battlePanel->activeSelf());
}

TEST_F(FlowTest, NothingIsJudgedInTheFirstSecond) {
    battle(1);
    unit(false);
    controller->OnBattlePlay();  // no enemy on the field at all
    // After exactly 60 frames the battle is still open although no enemy exists; frame 61 is the
    // first to judge it.
    seconds(1.0);
    EXPECT_TRUE(inPhase(&GameController::ActionGame));
    EXPECT_EQ(GameModel::Level(), 1);
    frames(1);
    EXPECT_TRUE(inPhase(&GameController::ActionGameWin));
}

TEST_F(FlowTest, VictoryIsTestedBeforeDefeat) {
    battle(1);
    GameObject& mine = unit(false);
    controller->OnBattlePlay();
    seconds(0.5);
    // Both sides fall on the same frame.
    GameModel::RegisterPlayerTroopDeath(&mine.transform());
    // By frame 90 judging has begun and neither side has troops left. Both outcomes would fit, so
    // the order of the tests decides: a win, and level 2.
    seconds(1);
    EXPECT_TRUE(inPhase(&GameController::ActionGameWin));
    EXPECT_EQ(GameModel::Level(), 2);
}

TEST_F(FlowTest, AVictoryShowsThePanelAfterTwoSecondsAndReloadsAfterFive) {
    battle(5);
    unit(false);
    // A living enemy keeps the battle open beyond the first second, so the win comes from the
    // death registered below.
    GameObject& foe = unit(true);
    controller->OnBattlePlay();
    seconds(1.5);
    GameModel::RegisterEnemyTroopDeath(&foe.transform());
    frames(1);
    EXPECT_TRUE(inPhase(&GameController::ActionGameWin));
    EXPECT_EQ(GameModel::Level(), 6);
    // 117 frames after the win is 1.95 s, with the panel still hidden; 6 more make 2.05 s.
    seconds(1.95);
    EXPECT_FALSE(victory->activeSelf());
    seconds(0.1);
    EXPECT_TRUE(victory->activeSelf());
    EXPECT_FALSE(battlePanel->activeSelf());
    const std::vector<std::string> lines = sdkLines();
    ASSERT_EQ(lines.size(), 4u);
    // Entries 0 and 1 are the init and EnterLevel messages from the set-up.
    EXPECT_EQ(lines[2], R"(showAd {"ad_type":"Video","post_id":"1"})");
    EXPECT_EQ(lines[3], levelEvent("CompleteLevel", 6)) << "the level already advanced";
    // Counted from the win, 123 + 174 frames is 4.95 s, just before the reload; 12 more make 5.15
    // s.
    seconds(2.9);
    EXPECT_TRUE(scenes.empty());
    seconds(0.2);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

TEST_F(FlowTest, ADefeatShowsThePanelAfterTwoSecondsAndReloadsHalfASecondLater) {
    battle(5);
    GameObject& mine = unit(false);
    unit(true);
    controller->OnBattlePlay();
    seconds(1.5);
    GameModel::RegisterPlayerTroopDeath(&mine.transform());
    frames(1);
    EXPECT_TRUE(inPhase(&GameController::ActionGameOver));
    EXPECT_EQ(GameModel::Level(), 5);
    // 123 frames after the loss is 2.05 s, past the panel's delay. The next 18 reach 2.35 s and
    // the last 12 reach 2.55 s, so the reload at about 2.5 s falls between them.
    seconds(2.05);
    EXPECT_TRUE(defeat->activeSelf());
    std::vector<std::string> lines = sdkLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], R"(showAd {"ad_type":"Video","post_id":"2"})");
    EXPECT_EQ(lines[3], levelEvent("FailedLevel", 5));
    seconds(0.3);  // the interstitial step asks for nothing
    EXPECT_EQ(sdkLines().size(), 4u);
    EXPECT_TRUE(scenes.empty());
    seconds(0.2);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

TEST_F(FlowTest, PausingDuringTheResultPostponesThePanelAndTheReload) {
    battle(1);
    unit(false);
    controller->OnBattlePlay();
    // The win comes on frame 61, so these 66 frames end 5 frames into the result.
    seconds(1.1);
    ASSERT_TRUE(inPhase(&GameController::ActionGameWin));
    seconds(1);
    controller->OnButtonPause();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FALSE(inertia->enabled() || mover->enabled());
    // Six hundred frames pass at time scale 0, far more than the result needs, and must not count
    // towards it.
    seconds(10);
    EXPECT_FALSE(victory->activeSelf());
    EXPECT_TRUE(scenes.empty());
    controller->OnButtonResume();
    EXPECT_TRUE(battlePanel->activeSelf());
    EXPECT_TRUE(inertia->enabled() && mover->enabled());
    // Unpaused time since the win is 5 + 60 + 63 frames, about 2.13 s, so the panel is due.
    // Another 3 s makes about 5.13 s, past the reload.
    seconds(1.05);
    EXPECT_TRUE(victory->activeSelf());
    seconds(3);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

TEST_F(FlowTest, PauseAsksForOneInterstitialAndResumeShowsTheBattlePanel) {
    battle(3);
    // Pauses during the set-up, so the set-up panel is the one that has to give way.
    controller->OnButtonPause();
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FALSE(setup->activeSelf());
    EXPECT_EQ(sdkLines().back(), R"(showAd {"ad_type":"Interstitial","post_id":"1"})");
    controller->OnButtonResume();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_TRUE(battlePanel->activeSelf());
    EXPECT_FALSE(setup->activeSelf()) << "resuming from the set-up shows the battle panel";
    EXPECT_FALSE(pause->activeSelf());
}

TEST_F(FlowTest, LosingWhilePausedRestartsTime) {
    battle(1);
    controller->OnButtonPause();
    // Ends the battle while the scale is 0. It has to be put back to 1, or the timers that lead to
    // the reload would stand still.
    controller->SetYouLost();
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_TRUE(inPhase(&GameController::ActionGameOver));
    seconds(2.6);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

TEST_F(FlowTest, ClearingTheFormationRemovesTheUnitsAndRestoresTheGold) {
    battle(1);
    GameObject& a = unit(false);
    GameObject& b = unit(false);
    // An arbitrary remainder: clearing goes back to level 1's full 243 rather than refunding units
    // one by one.
    GameModel::Gold = 100;
    controller->ClearPlayerCharacters();
    EXPECT_TRUE(GameModel::PlayerTroops->empty());
    EXPECT_EQ(GameModel::PlayerAllUnits->size(), 2u) << "only the troop list is cleared";
    EXPECT_EQ(GameModel::Gold, 243);
    EXPECT_TRUE(logged(" GameModel.PlayerTroops = 0"));
    // The units still exist until the next frame removes them. After that a and b must not be
    // used, so the checks go through ObjectRef, which then gives null.
    const ObjectRef first(&a);
    const ObjectRef second(&b);
    frames(1);
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(second.get());
}

TEST_F(FlowTest, RestartCoversTheScreenAndReloads) {
    battle(1);
    controller->OnRestart();
    // The overlay must be up at once, before the frame in which the reload is reported.
    EXPECT_TRUE(overlay->activeSelf());
    frames(1);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

}  // namespace
}  // namespace sl::test
