/*
 * Follows the answer to an exit request from the confirmation on the UI thread back to a probe
 * component on the game thread, and checks whether the world is then asked to quit. SetUp loads
 * the scene and sends init, which gives the SDK the name of the object to call back. A test then
 * sends exit, settles the UI thread and steps a frame, in that order: settling gets the callback
 * queued, and the frame delivers it.
 */
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "PlatformWorld.h"
#include "platform/ImmediateExitConfirmation.h"

namespace sl::test {
namespace {

class ExitAnswer : public ::testing::Test, public PlatformWorld {
protected:
    // Not owned: it belongs to the GameController object in the scene and must not be used once
    // that object is destroyed.
    ExitProbe* probe = nullptr;
    void SetUp() override {
        ASSERT_TRUE(world.loadSceneNow("PlatformExit"));
        probe = world.find("GameController")->getComponent<ExitProbe>();
        ASSERT_NE(probe, nullptr);
        AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo());
    }
    // Has to be called before exit(), since the request is answered by whichever confirmation is
    // set when the UI thread handles it.
    void answerWith(const std::string& text) {
        platform.setExitConfirmation(std::make_shared<ImmediateExitConfirmation>(text));
    }
    // Keeps the event texts alone, because messages() also holds the init from SetUp and the
    // exits.
    std::vector<std::string> tracked() {
        std::vector<std::string> out;
        for (const auto& m : messages()) {
            if (m.method == "trackEvent")
                out.push_back(m.data);
        }
        return out;
    }
};

struct AnswerCase {
    const char* name;
    const char* answer;
    bool quits;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class ExitAnswers : public ExitAnswer, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ExitAnswers, ReachGameControllerOnTheGameThreadAtTheNextFrame) {
    answerWith(GetParam().answer);
    AndroidPlatformAPI::exit();
    // The UI thread has finished by now and the answer exists, yet the probe must stay empty until
    // a frame runs.
    platform.settle();
    EXPECT_TRUE(probe->answers.empty()) << "never delivered from the UI thread";

    frames(1);
    ASSERT_EQ(probe->answers, std::vector<std::string>{GetParam().answer});
    EXPECT_EQ(probe->threads[0], std::this_thread::get_id());
    EXPECT_EQ(world.quitRequested(), GetParam().quits);
    if (GetParam().quits) {
        EXPECT_EQ(tracked(),
                  std::vector<std::string>{R"({"event_type":"QuitLevel","event_data":"7"})"});
    } else {
        EXPECT_TRUE(tracked().empty());
    }
}

// An answer confirms when it contains 200 anywhere in its text: "1200" and "code 200 ok" quit,
// while "20 0" breaks the sequence and doesn't.
INSTANTIATE_TEST_SUITE_P(
    Answers, ExitAnswers,
    ::testing::Values(AnswerCase{"Confirmed", ImmediateExitConfirmation::kConfirmed, true},
                      AnswerCase{"Declined", ImmediateExitConfirmation::kDeclined, false},
                      AnswerCase{"InsideALongerNumber", R"({"status":"1200"})", true},
                      AnswerCase{"PlainText", "code 200 ok", true}, AnswerCase{"Empty", "", false},
                      AnswerCase{"NotQuite", "20 0", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExitAnswer, EachBackPressSendsOneRequestAndGetsOneAnswer) {
    answerWith(ImmediateExitConfirmation::kDeclined);
    AndroidPlatformAPI::exit();
    AndroidPlatformAPI::exit();
    platform.settle();
    frames(1);
    // Both answers arrive in the same frame, so neither the requests nor the callbacks are merged.
    EXPECT_EQ(probe->answers.size(), 2u);
    int exits = 0;
    for (const auto& m : messages())
        exits += m.method == "exit";
    EXPECT_EQ(exits, 2);
}

// Answers later from a thread of its own, as a dialog in a window would.
class LaterConfirmation : public ExitConfirmation {
public:
    // Stores the callback and returns, so the UI thread isn't held up and settle() can finish
    // while the question is still open.
    void ask(Answer answer) override { pending = std::move(answer); }
    Answer pending;
};

TEST_F(ExitAnswer, ALateAnswerFromAnotherThreadStillArrivesOnTheGameThread) {
    auto later = std::make_shared<LaterConfirmation>();
    platform.setExitConfirmation(later);
    AndroidPlatformAPI::exit();
    platform.settle();
    frames(3);
    EXPECT_TRUE(probe->answers.empty());

    std::thread dialog([answer = later->pending] { answer(R"({"code":"200"})"); });
    // Joined before the frame is stepped, so the answer is certain to be queued when that frame
    // delivers callbacks.
    dialog.join();
    frames(1);
    ASSERT_EQ(probe->answers.size(), 1u);
    EXPECT_EQ(probe->threads[0], std::this_thread::get_id());
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(ExitAnswer, TheOtherCallbacksAreDeliveredAndIgnored) {
    AndroidPlatformAPI::showAd(AndroidPlatformAPI::adInfo("Video", 1));
    platform.settle();
    frames(1);
    const auto callbacks = platform.trace().callbacks();
    // The first callback comes from the init in SetUp, the second from the ad. Both have a
    // receiver on GameController, hence no log line about a missing operation.
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[0].method, "initCallback");
    EXPECT_EQ(callbacks[1].method, "showAdCallback");
    EXPECT_EQ(callbacks[1].object, "GameController");
    EXPECT_TRUE(probe->answers.empty());
    EXPECT_FALSE(world.quitRequested());
    EXPECT_FALSE(logged("has no operation"));
}

TEST_F(ExitAnswer, CallbacksForAMissingObjectAreDroppedWithAWarning) {
    // The SDK knows its target by name and not by pointer, so losing the object costs a logged
    // warning and the answer.
    world.destroy(*world.find("GameController"));
    frames(1);
    AndroidPlatformAPI::exit();
    platform.settle();
    frames(1);
    EXPECT_TRUE(logged("no object \"GameController\""));
    EXPECT_FALSE(world.quitRequested());
}

TEST_F(ExitAnswer, InitNamesTheObjectThatGetsTheAnswers) {
    // Renaming keeps the object and its component, so probe stays valid and shows that the answer
    // followed the new name.
    world.find("GameController")->setName("Other");
    AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo("Other"));
    AndroidPlatformAPI::exit();
    platform.settle();
    frames(1);
    EXPECT_EQ(probe->answers.size(), 1u);

    AndroidPlatformAPI::init("not json");  // malformed: the last good name stays
    platform.settle();
    EXPECT_EQ(java().sdk().callbackTarget(), "Other");
    EXPECT_FALSE(platform.trace().failures().empty());
}

}  // namespace
}  // namespace sl::test
