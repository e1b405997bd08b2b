/*
 * Checks a yes/no dialog that takes requests from another thread and answers each through the
 * callback given with it. A request opens the dialog, and a click on a button or a key press
 * answers and closes it. The tests take an answer as confirmed when its text contains 200.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "frontend/ExitDialog.h"

namespace sl::frontend {
namespace {

struct Dialog : ::testing::Test {
    ExitDialog dialog;
    Viewport viewport{1280, 720, 1280.0f, 720.0f};
    std::vector<std::string> answers;

    // As the SDK's UI thread asks.
    void ask() {
        std::thread ui(
            [this] { dialog.ask([this](std::string text) { answers.push_back(text); }); });
        // Joining here means the request has been made before the test goes on, and the two
        // threads never use the fixture at the same time.
        ui.join();
    }
    static std::pair<float, float> centre(const UiRect& r) {
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(Dialog, YesAnswersWithTheConfirmationAndNoWithout) {
    for (const bool yes : {true, false}) {
        answers.clear();
        ask();
        ASSERT_TRUE(dialog.isOpen());
        RenderFrame frame;
        dialog.draw(viewport, frame);
        EXPECT_FALSE(frame.ui.empty());
        const auto [x, y] = centre(yes ? dialog.yesButton(viewport) : dialog.noButton(viewport));
        EXPECT_FALSE(dialog.click(5, 5, viewport));  // beside the buttons: still asking
        EXPECT_TRUE(dialog.isOpen());
        EXPECT_TRUE(dialog.click(x, y, viewport));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].find("200") != std::string::npos, yes) << answers[0];
        EXPECT_FALSE(dialog.isOpen());
        frame.ui.clear();
        dialog.draw(viewport, frame);
        EXPECT_TRUE(frame.ui.empty());
    }
}

TEST_F(Dialog, KeysAnswerTooAndEveryWaitingRequestHearsIt) {
    struct Case {
        const char* key;
        bool used;
        bool confirmed;
    };
    for (const Case& c :
         {Case{"return", true, true}, Case{"y", true, true}, Case{"escape", true, false},
          Case{"n", true, false}, Case{"space", false, false}}) {
        answers.clear();
        ask();
        // Two requests wait for one key press, and the single answer must reach both callbacks.
        ask();
        EXPECT_EQ(dialog.key(c.key), c.used) << c.key;
        if (!c.used) {
            EXPECT_TRUE(answers.empty());
            // An unused key leaves both requests waiting. They are answered here so that they do
            // not add to the next case's count or keep the dialog open for the final check.
            dialog.answer(false);
            continue;
        }
        ASSERT_EQ(answers.size(), 2u) << c.key;
        for (const std::string& a : answers) {
            EXPECT_EQ(a.find("200") != std::string::npos, c.confirmed) << c.key;
        }
    }
    EXPECT_FALSE(dialog.key("return"));  // nothing asked: nothing to answer
}

TEST_F(Dialog, ButtonsStayOnScreenInASmallWindow) {
    viewport = {320, 240, 320.0f, 240.0f};
    // The button rects can be asked for with no request waiting, since they are computed from the
    // viewport passed in.
    for (const UiRect& r : {dialog.yesButton(viewport), dialog.noButton(viewport)}) {
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, 320);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.height, 240);
    }
}

}  // namespace
}  // namespace sl::frontend
