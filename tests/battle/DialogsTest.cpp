/*
 * Drives the quit dialog, the two notice windows, the splash and the outro through a headless
 * world and checks what reaches the publisher SDK, the texts and the scene list. The quit tests
 * start from battle(), which builds the dialog on the controller's object; the splash and outro
 * tests build their component alone and step frames. Timed checks sit a few frames on either side
 * of a delay, so changing a delay in the battle code means moving these numbers too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "battle/NotificationWindow.h"
#include "battle/OutroScene.h"
#include "battle/Splash.h"
#include "engine/InputSystem.h"
#include "engine/ScriptedInput.h"

namespace sl::test {
namespace {

struct AnswerCase {
    std::string answer;
    bool quits;
};

class ExitAnswer : public FlowTest, public ::testing::WithParamInterface<AnswerCase> {};

// The answer is searched for the characters 200, not parsed: "1200" quits because it contains
// them, while "20 0" doesn't. Level 4 is set up so that the quit event must carry "4". battle()
// has already sent messages, so lines.back() has something to read even when the answer is
// refused.
TEST_P(ExitAnswer, QuitsOnlyWhenTheAnswerHoldsTwoHundred) {
    battle(4);
    GameQuitDialog* dialog = world.find("GameController")->getComponent<GameQuitDialog>();
    dialog->exitCallback(GetParam().answer);
    EXPECT_EQ(world.quitRequested(), GetParam().quits);
    const std::vector<std::string> lines = sdkLines();
    const std::string quitEvent = R"(trackEvent {"event_type":"QuitLevel","event_data":"4"})";
    EXPECT_EQ(lines.back() == quitEvent, GetParam().quits);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswer,
                         ::testing::Values(AnswerCase{"200", true},
                                           AnswerCase{R"({"code":"1200"})", true},
                                           AnswerCase{"status 200 ok", true},
                                           AnswerCase{R"({"code":"404"})", false},
                                           AnswerCase{"20 0", false}, AnswerCase{"", false}));

TEST_F(FlowTest, EachBackPressAsksTheSdkOnce) {
    ScriptedInput keys;
    world.system<InputSystem>().setSource(&keys);
    // An SDK that never answers.
    class Never : public ExitConfirmation {
    public:
        // Drops the callback, so both presses go unanswered and the second must still send its own
        // request.
        void ask(Answer) override {}
    };
    platform.setExitConfirmation(std::make_shared<Never>());
    battle(1);
    keys.tapKey("escape").wait(2).tapKey("escape");
    frames(6);
    // keys is a local that dies before the fixture's world, so the input system has to let go of
    // it here.
    world.system<InputSystem>().setSource(nullptr);
    int exits = 0;
    for (const SdkMessage& m : sdk())
        exits += m.method == "exit" && m.data == "{}";
    EXPECT_EQ(exits, 2);
    EXPECT_FALSE(world.quitRequested());
}

TEST_F(FlowTest, ANoticeOnlyReplacesTheTextWhenShownTwice) {
    battle(1);
    NotificationUI& notice = *NotificationUI::Instance.get();
    EXPECT_FALSE(notice.IsUIActive());
    notice.ShowNotification("first");
    notice.ShowNotification("second");
    EXPECT_TRUE(notice.IsUIActive());
    EXPECT_EQ(noticeText->text, "second");
    notice.OnButtonOk();
    EXPECT_FALSE(notice.IsUIActive());
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
}

TEST_F(FlowTest, TheMessageWindowLeavesTimeRunning) {
    GameObject& window = world.createObject("Message window");
    Text& label = world.createObject("Message text").addComponent<Text>();
    NotificationWindow& messages =
        make<NotificationWindow>(world.createObject("Messages"), [&](NotificationWindow& w) {
            w._window = ObjectRef(&window);
            w._notificationText = &label;
        });
    EXPECT_EQ(NotificationWindow::Instance.get(), &messages);
    EXPECT_FALSE(window.activeSelf());
    messages.ShowNotification("<b>Hello</b>");
    EXPECT_TRUE(window.activeSelf());
    EXPECT_EQ(label.text, "<b>Hello</b>");
    // Unlike NotificationUI, which holds time at 0 while open, this window must leave the scale at
    // 1.
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    messages.OnButtonOk();
    EXPECT_FALSE(window.activeSelf());
}

TEST_F(FlowTest, TheSplashStartsAnalyticsAndLoadsTheBattleAfterThreeSeconds) {
    make<Splash>(world.createObject("Splash"));
    frames(1);
    EXPECT_EQ(platform.trace().serviceCalls("TalkingData").size(), 1u);
    // 1 + 174 frames is about 2.92 s, still short of three seconds; the 9 frames below bring it to
    // about 3.07 s.
    seconds(2.9);
    EXPECT_TRUE(scenes.empty());
    seconds(0.15);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

TEST_F(FlowTest, AnOutroFadesThenLoadsTheNextScene) {
    GameObject& fade = panel("Fade");
    make<OutroScene>(world.createObject("Outro"), [&](OutroScene& o) {
        o._fade = ObjectRef(&fade);
        o._nextSceneName = "Game";
    });
    frames(1);
    EXPECT_FALSE(fade.activeSelf());
    seconds(2.5);
    EXPECT_TRUE(fade.activeSelf());
    // 1 + 150 + 264 frames is about 6.92 s, just before the load; 12 more reach about 7.12 s.
    seconds(4.4);
    EXPECT_TRUE(scenes.empty());
    seconds(0.2);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

TEST_F(FlowTest, AnOutroWithoutAFadeStillLoadsTheNextScene) {
    // _fade stays unset, so the outro has to get past its fade step without an object to show.
    make<OutroScene>(world.createObject("Outro"), [](OutroScene& o) { o._nextSceneName = "Game"; });
    seconds(7.1);
    EXPECT_EQ(scenes, std::vector<std::string>{"Game"});
}

}  // namespace
}  // namespace sl::test
