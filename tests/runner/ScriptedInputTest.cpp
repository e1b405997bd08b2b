/*
 * Runs short JSON-lines scripts through a scenario runner and checks that taps, presses, toggles,
 * swipes and keys reach the scene as ordinary input events on the expected frames. Most tests pass
 * a callback that copies scene state into a plain struct, and the assertions run after the run has
 * returned. Others read the runner's output lines or its error text instead. A step that cannot be
 * carried out ends the run as failed, while a press that lands elsewhere only warns.
 */
#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "engine/InputSystem.h"
#include "engine/Toggle.h"

namespace sl::test {
namespace {

using End = ScenarioRunner::End;

// If the callback never runs, these defaults stay: flag at -1 and soundOn at true, so the toggle
// test, which expects 0 and false, fails instead of passing on untouched values.
struct Board {
    int count = 0;
    int flag = -1;
    bool soundOn = true;
    std::vector<std::string> input;
};

// The scene must hold "Board" with a Switchboard and an InputProbe, and "Sound" with a Toggle,
// because the lookups are dereferenced unchecked. The events are copied, so the result does not
// depend on the world staying alive.
Board inspect(ScenarioRunner& run) {
    Board b;
    World& world = run.world();
    const auto* s = world.find("Board")->getComponent<Switchboard>();
    b.count = s->count;
    b.flag = s->flag;
    b.soundOn = world.find("Sound")->getComponent<Toggle>()->isOn;
    b.input = world.find("Board")->getComponent<InputProbe>()->events;
    return b;
}

TEST(ScriptedInputTest, PressIsAFingerTapOnTheButton) {
    RunnerRun r;
    Board b;
    // Starts true so that the check for false below proves the callback ran.
    bool mouseSeen = true;
    EXPECT_EQ(r.run(RunnerRun::options("RunnerUi"), "{\"frames\": 1}\n{\"press\": \"Play\"}\n",
                    [&](ScenarioRunner& run) {
                        b = inspect(run);
                        mouseSeen = run.world().system<InputSystem>().mousePresent();
                    }),
              End::ScriptEnded);
    EXPECT_EQ(b.count, 1);
    // Down on frame 2 at the centre of the rect, up on frame 3, without moving.
    EXPECT_EQ(b.input, (std::vector<std::string>{"2 down 200,125", "2 touch began 200,125",
                                                 "3 up 200,125", "3 touch ended 200,125"}));
    EXPECT_FALSE(mouseSeen) << "no pointer jumped there with its button held";
    EXPECT_TRUE(r.errText.str().empty()) << r.errText.str();
}

TEST(ScriptedInputTest, ToggleFlipsItAsAClickWould) {
    RunnerRun r;
    Board b;
    r.run(RunnerRun::options("RunnerUi"), "{\"toggle\": \"Sound\"}\n",
          [&](ScenarioRunner& run) { b = inspect(run); });
    EXPECT_FALSE(b.soundOn);
    // The flag is read from the Switchboard on "Board", not from the toggle, so this shows the
    // change reached another object.
    EXPECT_EQ(b.flag, 0);
}

TEST(ScriptedInputTest, PressOnACoveredButtonWarnsAndDoesNotClickIt) {
    RunnerRun r;
    Board b;
    // A covered button is a warning, not a failed step: the script still runs to its end, unlike
    // the cases in BadClickTest.
    EXPECT_EQ(r.run(RunnerRun::options("RunnerUi"), "{\"press\": \"Cover\"}\n",
                    [&](ScenarioRunner& run) { b = inspect(run); }),
              End::ScriptEnded);
    EXPECT_EQ(b.count, 0);
    EXPECT_NE(r.errText.str().find("test.jsonl:1: press: the pointer went down on nothing, not "
                                   "on \"Cover\""),
              std::string::npos)
        << r.errText.str();
}

TEST(ScriptedInputTest, TapsLandWhereTheCameraSeesThePoint) {
    RunnerRun r;
    Board b;
    // The camera sits at the origin looking along +z at a 1280 x 720 screen.
    r.run(RunnerRun::options("RunnerUi"),
          R"({"tap": {"screen": [20, 30]}}
{"tap": {"world": [0, 0, 5]}}
{"tap": {"object": "Board", "offset": [0, 0, 0]}}
)",
          [&](ScenarioRunner& run) { b = inspect(run); });
    // Each tap takes two frames, down then up, and the next starts on the frame after, so three
    // taps fill frames 1 to 6. The point (0, 0, 5) lies on the camera's axis and lands at the
    // screen's centre, 1280 / 2 = 640 and 720 / 2 = 360.
    EXPECT_EQ(b.input, (std::vector<std::string>{
                           "1 down 20,30", "1 touch began 20,30", "2 up 20,30",
                           "2 touch ended 20,30", "3 down 640,360", "3 touch began 640,360",
                           "4 up 640,360", "4 touch ended 640,360", "5 down 640,360",
                           "5 touch began 640,360", "6 up 640,360", "6 touch ended 640,360"}));
}

TEST(ScriptedInputTest, TapOnAWidgetIsAFingerOnItsRect) {
    RunnerRun r;
    Board b;
    bool mouseSeen = true;
    r.run(RunnerRun::options("RunnerUi"),
          R"({"tap": {"object": "Play"}})"
          "\n",
          [&](ScenarioRunner& run) {
              b = inspect(run);
              mouseSeen = run.world().system<InputSystem>().mousePresent();
          });
    EXPECT_EQ(b.count, 1);
    // The same point as a press on "Play", one frame earlier because no wait comes first.
    EXPECT_EQ(b.input, (std::vector<std::string>{"1 down 200,125", "1 touch began 200,125",
                                                 "2 up 200,125", "2 touch ended 200,125"}));
    // Only a finger: a touch-only screen stays one.
    EXPECT_FALSE(mouseSeen);
}

TEST(ScriptedInputTest, SwipeDragsAFingerOverTheGivenTime) {
    RunnerRun r;
    Board b;
    double elapsed = 0;
    // At 60 frames a second, 0.1 seconds is six frames. The finger goes down on frame 1, moves on
    // frames 2 to 7 and lifts on frame 8, which gives the 8 / 60 seconds checked below.
    r.run(RunnerRun::options("RunnerUi"),
          R"({"swipe": {"from": [100, 400], "to": [400, 400], "seconds": 0.1}})"
          "\n",
          [&](ScenarioRunner& run) {
              b = inspect(run);
              elapsed = run.elapsed();
          });
    // Down, six moves of 50 pixels, up.
    EXPECT_EQ(b.input, (std::vector<std::string>{"1 down 100,400", "1 touch began 100,400",
                                                 "8 up 400,400", "8 touch ended 400,400"}));
    EXPECT_NEAR(elapsed, 8.0 / 60.0, 1e-6);
}

TEST(ScriptedInputTest, KeyIsDownOneFrameAndUpTheNext) {
    RunnerRun r;
    Board b;
    // The two waiting frames put the key down on frame 3.
    r.run(RunnerRun::options("RunnerUi"), "{\"frames\": 2}\n{\"key\": \"escape\"}\n",
          [&](ScenarioRunner& run) { b = inspect(run); });
    EXPECT_EQ(b.input, (std::vector<std::string>{"3 escape down", "4 escape up"}));
}

TEST(ScriptedInputTest, SnapshotTextsReadTheFirstLabelOnOrUnderTheObject) {
    RunnerRun r;
    r.run(
        RunnerRun::options("RunnerUi"),
        R"({"snapshot": {"objects": ["Panel", "Message"], "texts": ["Play", "Label", "Panel", "Sound", "Ghost"]}})"
        "\n");
    const auto snaps = r.lines("snapshot");
    // Stops the test here on a wrong count, since the next line indexes the first element.
    ASSERT_EQ(snaps.size(), 1u);
    const auto& texts = snaps[0]["texts"];
    EXPECT_EQ(texts["Play"], "Play");
    EXPECT_EQ(texts["Label"], "Play");
    EXPECT_EQ(texts["Panel"], "Well done");  // hidden, but still there
    // An object without a label and a name that matches no object both read as null, and neither
    // fails the step.
    EXPECT_TRUE(texts["Sound"].is_null());
    EXPECT_TRUE(texts["Ghost"].is_null());
    EXPECT_EQ(snaps[0]["objects"]["Message"]["active"], false);
}

TEST(ScriptedInputTest, OpenedLinksAreTraced) {
    RunnerRun r;
    r.run(RunnerRun::options("RunnerUi"),
          R"({"call": {"object": "Board", "op": "Open", "args": ["https://example.com/privacy"]}})"
          "\n");
    const auto urls = r.lines("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], "https://example.com/privacy");
}

// The step is one script line without its newline. The message is what follows the "test.jsonl:1:
// " prefix in the error text.
struct BadClick {
    std::string step;
    std::string message;
};

class BadClickTest : public ::testing::TestWithParam<BadClick> {};

TEST_P(BadClickTest, FailsTheStep) {
    RunnerRun r;
    EXPECT_EQ(r.run(RunnerRun::options("RunnerUi"), GetParam().step + "\n"), End::StepFailed);
    EXPECT_EQ(r.status, ScenarioRunner::kExitStepFailed);
    EXPECT_NE(r.errText.str().find("test.jsonl:1: " + GetParam().message), std::string::npos)
        << r.errText.str();
}

// A missing object and an inactive one give the same message, while an active object lacking the
// needed component gets its own. The last point has z = -5, behind a camera that looks along +z.
INSTANTIATE_TEST_SUITE_P(
    Steps, BadClickTest,
    ::testing::Values(BadClick{R"({"press": "Ghost"})", "press: no active object \"Ghost\""},
                      BadClick{R"({"press": "Message"})", "press: no active object \"Message\""},
                      BadClick{R"({"press": "Sound"})", "press: \"Sound\" has no button"},
                      BadClick{R"({"toggle": "Play"})", "toggle: \"Play\" has no toggle"},
                      BadClick{R"({"press": "Board"})", "press: \"Board\" has no button"},
                      BadClick{R"({"tap": {"world": [0, 0, -5]}})",
                               "tap: the point is behind the main camera"}));

}  // namespace
}  // namespace sl::test
