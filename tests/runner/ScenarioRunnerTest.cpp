/*
 * Runs short JSON-lines scripts through ScenarioRunner on small test scenes, then checks how the
 * run ended, its exit status and the trace it wrote. Each run gets its own RunnerRun, so trace
 * lines of different runs do not mix; lines() returns the parsed trace, or the lines of one kind.
 * State that is not in the trace is read in the callback given to run(), which sees the runner
 * once the script is over. Expected times are counted in whole frames, because game time advances
 * only by frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "RunnerFixture.h"
#include "engine/BuildInfo.h"

namespace sl::test {
namespace {

using End = ScenarioRunner::End;
using nlohmann::json;

// The frame length of a run that does not set fixedDt. Expected times and tolerances below are
// multiples of it.
constexpr double kFrame = 1.0 / 60.0;

TEST(ScenarioRunnerTest, CallRunsTheOperationAndSnapshotReportsTheScene) {
    RunnerRun r;
    RunnerOptions o = RunnerRun::options("RunnerBoard");
    o.prefs.push_back({PrefOverride::Kind::Int, "LEVEL", 5, 0, ""});
    o.prefs.push_back({PrefOverride::Kind::String, "NAME", 0, 0, "Ann"});
    int count = 0;
    EXPECT_EQ(r.run(o,
                    R"({"call": {"object": "Board", "op": "Add", "args": [4]}}
{"call": {"object": "Board", "op": "Count"}}
{"call": {"object": "Board", "op": "Store", "args": [9]}}
{"snapshot": {"label": "after", "objects": ["Board", "Panel", "Label", "Ghost"], "texts": ["Label", "Ghost"]}}
)",
                    [&](ScenarioRunner& run) {
                        // Copied out here because the world is reached through the runner, which
                        // only the callback is handed.
                        count = run.world().find("Board")->getComponent<Switchboard>()->count;
                    }),
              End::ScriptEnded);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count, 5);

    const auto lines = r.lines();
    // At least two lines must exist before the first two are indexed: the build line, then the
    // first scene.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "version");
    EXPECT_EQ(lines[1]["kind"], "scene");
    EXPECT_EQ(lines[1]["name"], "RunnerBoard");
    const auto snaps = r.lines("snapshot");
    ASSERT_EQ(snaps.size(), 1u);
    const json& s = snaps[0];
    EXPECT_EQ(s["label"], "after");
    EXPECT_EQ(s["scene"], "RunnerBoard");
    EXPECT_EQ(s["timeScale"], 1.0);
    // Compared as a whole, so it shows three things at once: both overrides reached the game, the
    // value stored by the script's call is there too, and no other preference appears.
    EXPECT_EQ(s["prefs"], json({{"LEVEL", 5}, {"NAME", "Ann"}, {"STORED", 9}}));
    EXPECT_EQ(s["objects"]["Board"], json({{"active", true}, {"pos", {1.0, 2.0, 3.0}}}));
    EXPECT_EQ(s["objects"]["Panel"]["active"], false);
    EXPECT_EQ(s["objects"]["Label"], json({{"active", false}, {"pos", {0.0, 1.0, 0.0}}}));
    // An unknown object or text is reported as null; it does not fail the step, and the run still
    // ends with status 0.
    EXPECT_TRUE(s["objects"]["Ghost"].is_null());
    EXPECT_TRUE(s["texts"]["Ghost"].is_null());
    // The battle fields must be present even though this script never starts a battle, so a reader
    // of the trace need not test for them.
    for (const char* key : {"gold", "level", "playerTactic", "opponentTactic", "playerTroops",
                            "enemyTroops", "units"}) {
        EXPECT_TRUE(s.contains(key)) << key;
    }
}

TEST(ScenarioRunnerTest, SnapshotReadsTheBattleModel) {
    RunnerRun r;
    RunnerOptions o = RunnerRun::options("RunnerBoard");
    o.prefs.push_back({PrefOverride::Kind::Int, "LEVEL", 5, 0, ""});
    r.run(o, R"({"call": {"object": "Board", "op": "InitGame"}}
{"call": {"object": "Board", "op": "Attack"}}
{"snapshot": {"label": "battle"}}
)");
    const auto snaps = r.lines("snapshot");
    ASSERT_EQ(snaps.size(), 1u);
    // The level comes from the LEVEL preference set above, and the starting gold follows from it:
    // 200 + 43 * 5 = 415.
    EXPECT_EQ(snaps[0]["level"], 5);
    EXPECT_EQ(snaps[0]["gold"], 200 + 43 * 5);
    EXPECT_EQ(snaps[0]["playerTactic"], "Attack");
    EXPECT_EQ(snaps[0]["opponentTactic"], "Defend");
    EXPECT_EQ(snaps[0]["playerTroops"], 0);
    EXPECT_EQ(snaps[0]["enemyTroops"], 0);
    EXPECT_EQ(snaps[0]["units"], json::array());
}

TEST(ScenarioRunnerTest, WaitAndFramesAdvanceGameTimeByWholeFrames) {
    RunnerRun r;
    std::uint64_t frames = 0;
    // A wait of 0.5 s is 30 frames. A wait of 0.01 s is 0.6 of a frame, so the remainder must
    // carry over to the next wait: two of them make 1.2 frames and run one. Rounding each alone
    // would give two frames or none. A wait of 0 adds nothing.
    r.run(RunnerRun::options("RunnerBoard"),
          R"({"wait": 0.5}
{"snapshot": {"label": "half"}}
{"frames": 3}
{"snapshot": {"label": "three more"}}
{"wait": 0.01}
{"wait": 0.01}
{"wait": 0}
{"snapshot": {"label": "two small waits"}}
)",
          [&](ScenarioRunner& run) { frames = run.world().time().frameCount; });
    const auto snaps = r.lines("snapshot");
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_NEAR(snaps[0]["t"].get<double>(), 0.5, 1e-5);
    EXPECT_NEAR(snaps[0]["time"].get<double>(), 0.5, 1e-5);
    EXPECT_NEAR(snaps[1]["t"].get<double>(), 0.5 + 3 * kFrame, 1e-5);
    // 0.02 s in all is one frame, not two rounded up nor none rounded down.
    EXPECT_NEAR(snaps[2]["t"].get<double>(), 0.5 + 4 * kFrame, 1e-5);
    // The frame count checks the same sum without float tolerance: 34 frames in all.
    EXPECT_EQ(frames, 30u + 3u + 1u);
}

TEST(ScenarioRunnerTest, FixedDtSetsTheFrameLength) {
    RunnerRun r;
    RunnerOptions o = RunnerRun::options("RunnerBoard");
    // Half a second per frame, so the wait of 3 s takes 6 frames instead of 180.
    o.fixedDt = 0.5f;
    std::uint64_t frames = 0;
    r.run(o, "{\"wait\": 3}\n", [&](ScenarioRunner& run) {
        frames = run.world().time().frameCount;
        EXPECT_NEAR(run.elapsed(), 3.0, 1e-6);
    });
    EXPECT_EQ(frames, 6u);
}

TEST(ScenarioRunnerTest, GameTimeRunsFarAheadOfTheClock) {
    RunnerRun r;
    // A steady clock, since a change of the system time during the run would distort the measured
    // length.
    const auto began = std::chrono::steady_clock::now();
    // 600 s of game time is 36000 frames at the default length.
    r.run(RunnerRun::options("RunnerBoard"), "{\"wait\": 600}\n{\"snapshot\": {}}\n");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const auto snaps = r.lines("snapshot");
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_NEAR(snaps[0]["t"].get<double>(), 600.0, 1e-3);
    // Ten minutes of play must not take anything like ten minutes.
    EXPECT_LT(wall, 60.0);
}

TEST(ScenarioRunnerTest, ANetworkedRunKeepsToTheClock) {
    RunnerRun r;
    RunnerOptions o = RunnerRun::options("RunnerBoard");
    // With realTime set the runner holds frames back to the wall clock; the test above shows that
    // it otherwise runs as fast as it can.
    o.realTime = true;
    const auto began = std::chrono::steady_clock::now();
    r.run(o, "{\"wait\": 0.4}\n{\"snapshot\": {}}\n");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const auto snaps = r.lines("snapshot");
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_NEAR(snaps[0]["t"].get<double>(), 0.4, 1e-3);
    // The other peer's clock is the wall clock: the run never gets ahead of it.
    EXPECT_GE(wall, 0.4 - kFrame);
}

TEST(ScenarioRunnerTest, ASeededRunsTickFollowsGameTimeFromAStartTheSeedPicks) {
    // Makes a complete new run for each call and returns the tick at its end, so equal results
    // mean that the whole run repeated.
    auto tickAfter = [](std::optional<std::uint32_t> seed, const char* script) {
        RunnerRun r;
        RunnerOptions o = RunnerRun::options("RunnerBoard");
        o.seed = seed;
        std::int64_t tick = -1;
        bool manual = false;
        r.run(o, script, [&](ScenarioRunner& run) {
            tick = run.world().tickClock().nowMs();
            manual = run.world().tickClock().isManual();
        });
        // The tick is driven by the runner exactly when a seed is given.
        EXPECT_EQ(manual, seed.has_value());
        return tick;
    };
    const std::int64_t one = tickAfter(7, "{\"wait\": 1}\n");
    EXPECT_EQ(tickAfter(7, "{\"wait\": 1}\n"), one);
    // Two more seconds must add exactly 2000 ms, although a frame is 16.67 ms. Cutting each of the
    // 120 frames to 16 ms would add only 1920, so fractions must not be lost from frame to frame.
    EXPECT_EQ(tickAfter(7, "{\"wait\": 3}\n"), one + 2000);
    // The seed also picks the starting value, so equal waits under different seeds end at
    // different ticks.
    EXPECT_NE(tickAfter(8, "{\"wait\": 1}\n"), one);
    // Without a seed nothing is meant to repeat: the tick stays the machine's.
    tickAfter(std::nullopt, "{\"wait\": 1}\n");
}

TEST(ScenarioRunnerTest, MaxSecondsStopsTheRunMidWait) {
    RunnerRun r;
    RunnerOptions o = RunnerRun::options("RunnerBoard");
    // The limit falls inside the 10 s wait and must cut it short after 60 frames, not take effect
    // between steps. The snapshot after the wait is then never reached.
    o.maxSeconds = 1.0;
    double elapsed = 0;
    EXPECT_EQ(r.run(o, "{\"wait\": 10}\n{\"snapshot\": {}}\n",
                    [&](ScenarioRunner& run) { elapsed = run.elapsed(); }),
              End::TimeUp);
    // Running out of time is a normal end, not a failure.
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(elapsed, 1.0, 1e-5);
    EXPECT_TRUE(r.lines("snapshot").empty());
}

TEST(ScenarioRunnerTest, WithoutAScriptTheGamePlaysUntilTheTimeIsUp) {
    RunnerRun r;
    RunnerOptions o = RunnerRun::options("RunnerBoard");
    // An empty script has no last step to end the run, so the time limit does it here.
    o.maxSeconds = 2.0;
    double elapsed = 0;
    EXPECT_EQ(r.run(o, "", [&](ScenarioRunner& run) { elapsed = run.elapsed(); }), End::TimeUp);
    EXPECT_NEAR(elapsed, 2.0, 1e-5);
}

TEST(ScenarioRunnerTest, QuittingEndsTheRunWithAQuitLine) {
    RunnerRun r;
    EXPECT_EQ(r.run(RunnerRun::options("RunnerQuit"), "{\"wait\": 5}\n{\"snapshot\": {}}\n"),
              End::Quit);
    EXPECT_EQ(r.status, 0);
    const auto lines = r.lines();
    ASSERT_FALSE(lines.empty());
    // The quit line closes the trace: nothing may be written after it.
    EXPECT_EQ(lines.back()["kind"], "quit");
    // The scene quits in the first frame whose scene time reaches 0.5 s.
    EXPECT_NEAR(lines.back()["t"].get<double>(), 0.5, kFrame + 1e-6);
    EXPECT_TRUE(r.lines("snapshot").empty());
}

TEST(ScenarioRunnerTest, QuitFromACallEndsTheRunAtOnce) {
    RunnerRun r;
    EXPECT_EQ(r.run(RunnerRun::options("RunnerBoard"),
                    "{\"frames\": 2}\n{\"call\": {\"object\": \"Board\", \"op\": \"Quit\"}}\n"
                    "{\"frames\": 100}\n"),
              End::Quit);
    const auto lines = r.lines();
    EXPECT_EQ(lines.back()["kind"], "quit");
    // The call runs between frames, after the first two. A time of exactly two frames shows that
    // none of the following 100 was played.
    EXPECT_NEAR(lines.back()["t"].get<double>(), 2 * kFrame, 1e-5);
}

TEST(ScenarioRunnerTest, LogLinesAndSceneLoadsAreTraced) {
    RunnerRun r;
    r.run(RunnerRun::options("RunnerBoard"),
          R"({"call": {"object": "Board", "op": "Say", "args": ["hello there"]}}
{"call": {"object": "Board", "op": "Load", "args": ["RunnerSdk"]}}
{"frames": 1}
{"snapshot": {"label": "moved"}}
)");
    const auto logs = r.lines("log");
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs[0]["text"], "hello there");
    EXPECT_EQ(logs[0]["level"], "Info");
    const auto scenes = r.lines("scene");
    // The first scene line comes from the start of the run, the second from the Load call.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["name"], "RunnerSdk");
    // Load only asks for the change; the new scene appears with the next frame, which is why the
    // script steps one before its snapshot.
    EXPECT_NEAR(scenes[1]["t"].get<double>(), kFrame, 1e-6);
    const auto snaps = r.lines("snapshot");
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_EQ(snaps[0]["scene"], "RunnerSdk");
    // Scene time starts again at 0 in the new scene, while the run's own time goes on.
    EXPECT_EQ(snaps[0]["time"], 0.0);
}

TEST(ScenarioRunnerTest, SdkReplyReachesGameController) {
    RunnerRun r;
    // The reply is handed to the GameController object under the callback's name, and the script
    // needs no frame step for it. The data is passed on as plain text, so the JSON inside it must
    // arrive unchanged.
    EXPECT_EQ(r.run(RunnerRun::options("RunnerSdk"),
                    R"({"sdk_reply": {"callback": "exitCallback", "data": "{\"status\":\"200\"}"}})"
                    "\n"),
              End::ScriptEnded);
    const auto logs = r.lines("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["text"], "exit answer {\"status\":\"200\"}");
}

TEST(ScenarioRunnerTest, SdkCallsAreTracedInOrderAndTheExitAnswerComesBack) {
    RunnerRun r;
    RunnerOptions o = RunnerRun::options("RunnerSdk");
    // The extra "who" entry marks this answer, so finding it in the log proves that the text came
    // from this option.
    o.sdkExitAnswer = "{\"code\":\"200\",\"who\":\"script\"}";
    // The closing frame step is needed: without it the script would be over before the scene could
    // hear the answer.
    r.run(o, R"({"call": {"object": "GameController", "op": "SdkInit"}}
{"call": {"object": "GameController", "op": "SdkEvent", "args": [12]}}
{"frames": 1}
{"call": {"object": "GameController", "op": "SdkExit"}}
{"frames": 1}
)");
    const auto sdk = r.lines("sdk");
    // Exactly three lines, in the order of the calls. The event's number arrives as the text "12"
    // inside the data.
    ASSERT_EQ(sdk.size(), 3u);
    EXPECT_EQ(sdk[0]["method"], "init");
    EXPECT_EQ(sdk[0]["data"], "{\"game_object_name\":\"GameController\"}");
    EXPECT_EQ(sdk[1]["method"], "trackEvent");
    EXPECT_EQ(sdk[1]["data"], "{\"event_type\":\"EnterLevel\",\"event_data\":\"12\"}");
    EXPECT_EQ(sdk[2]["method"], "exit");
    EXPECT_EQ(sdk[2]["data"], "{}");
    EXPECT_EQ(sdk[0]["t"], 0.0);  // steps between frames settle at once
    EXPECT_NEAR(sdk[2]["t"].get<double>(), kFrame, 1e-6);
    // The stand-in answers the exit on the UI thread; the scene hears it at the next frame.
    bool answered = false;
    // Searches all log lines, because the test does not fix which of them holds the answer.
    for (const auto& l : r.lines("log"))
        answered = answered || l["text"] == "exit answer " + *o.sdkExitAnswer;
    EXPECT_TRUE(answered);
}

TEST(ScenarioRunnerTest, ServiceCallsAreTraced) {
    RunnerRun r;
    r.run(RunnerRun::options("RunnerSmoke"), "{\"wait\": 0.1}\n");
    // The review behaviour arms the prompt shortly after it starts.
    const auto calls = r.lines("service");
    // Exactly one call within the 0.1 s, which is 6 frames. Its time lies above 0, so it was not
    // made while the scene was being set up.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["service"], "ReviewPrompt");
    EXPECT_EQ(calls[0]["call"], "arm");
    EXPECT_TRUE(calls[0]["args"].is_array());
    EXPECT_GT(calls[0]["t"].get<double>(), 0.0);
}

// One step that must fail, the scene to run it in, and the message expected right after the
// "test.jsonl:2: " prefix.
struct FailingStep {
    std::string scene;
    std::string step;
    std::string message;
};

class FailingStepTest : public ::testing::TestWithParam<FailingStep> {};

TEST_P(FailingStepTest, StopsWithStatus3AndTheLineNumber) {
    RunnerRun r;
    const FailingStep& c = GetParam();
    EXPECT_EQ(
        r.run(RunnerRun::options(c.scene), "{\"frames\": 1}\n" + c.step + "\n{\"snapshot\": {}}\n"),
        End::StepFailed);
    EXPECT_EQ(r.status, ScenarioRunner::kExitStepFailed);
    EXPECT_NE(r.errText.str().find("test.jsonl:2: " + c.message), std::string::npos)
        << r.errText.str();
    bool traced = false;
    // A position of 0 means that the text begins with the file and line, not merely that it
    // contains them.
    for (const auto& l : r.lines("log"))
        traced = traced || l["text"].get<std::string>().find("test.jsonl:2:") == 0;
    EXPECT_TRUE(traced);
    EXPECT_TRUE(r.lines("snapshot").empty());
}

// An operation that does not exist and one given an argument of the wrong type get the same "did
// not run" message; a missing object gets its own.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStepTest,
    ::testing::Values(FailingStep{"RunnerBoard", R"({"call": {"object": "Ghost", "op": "Count"}})",
                                  "call: no active object \"Ghost\""},
                      FailingStep{"RunnerBoard", R"({"call": {"object": "Board", "op": "Fly"}})",
                                  "call: Board.Fly did not run"},
                      FailingStep{"RunnerBoard",
                                  R"({"call": {"object": "Board", "op": "Add", "args": ["x"]}})",
                                  "call: Board.Add did not run"},
                      FailingStep{"RunnerBoard",
                                  R"({"sdk_reply": {"callback": "exitCallback", "data": ""}})",
                                  "sdk_reply: no active object \"GameController\""}));

TEST(ScenarioRunnerTest, UntilWaitsForEachKindOfConditionAndNoLonger) {
    RunnerRun r;
    double fuseGone = -1;
    double afterLoad = -1;
    // The first three conditions already hold when they are asked, so they pass at once. The text
    // "VICTORY at last" satisfies both forms: equals needs the whole text, contains only a part.
    // The fuse must then go out within the 2 s allowed, and the last condition has to see the
    // scene change that Load asked for.
    EXPECT_EQ(r.run(RunnerRun::options("RunnerUntil"),
                    R"({"until": {"active": "Board"}}
{"until": {"text": "Sign", "equals": "VICTORY at last"}}
{"until": {"text": "Sign", "contains": "VICTORY"}}
{"until": {"inactive": "Fuse", "seconds": 2}}
{"snapshot": {"label": "fuse"}}
{"call": {"object": "Board", "op": "Load", "args": ["RunnerBoard"]}}
{"until": {"scene": "RunnerBoard", "seconds": 1}}
{"snapshot": {"label": "loaded"}}
)"),
              End::ScriptEnded);
    EXPECT_EQ(r.status, 0) << r.errText.str();
    const auto snaps = r.lines("snapshot");
    ASSERT_EQ(snaps.size(), 2u);
    fuseGone = snaps[0]["t"].get<double>();
    afterLoad = snaps[1]["t"].get<double>();
    // The fuse burns 0.5 s; met conditions cost no frame, the scene change one.
    EXPECT_NEAR(fuseGone, 0.5, 2.5 * kFrame);
    // The change of scene is met after one frame, though its limit would allow 60.
    EXPECT_NEAR(afterLoad, fuseGone + kFrame, 1e-6);
    EXPECT_EQ(snaps[1]["scene"], "RunnerBoard");
}

TEST(ScenarioRunnerTest, UntilThatNeverComesFailsAtItsTimeLimit) {
    RunnerRun r;
    // Panel stays inactive in this scene, so the condition is tried until its 0.5 s are used up.
    // The message names the condition and the limit, and the snapshot behind it is not taken.
    EXPECT_EQ(r.run(RunnerRun::options("RunnerUntil"),
                    "{\"until\": {\"active\": \"Panel\", \"seconds\": 0.5}}\n{\"snapshot\": {}}\n"),
              End::StepFailed);
    EXPECT_EQ(r.status, ScenarioRunner::kExitStepFailed);
    EXPECT_NE(
        r.errText.str().find("test.jsonl:1: until: \"Panel\" active not reached within 0.5 s"),
        std::string::npos)
        << r.errText.str();
    const auto logs = r.lines("log");
    ASSERT_FALSE(logs.empty());
    // The failure is the last log line, so its time tells when the runner gave up: at the limit,
    // give or take a frame and a half.
    EXPECT_NEAR(logs.back()["t"].get<double>(), 0.5, 1.5 * kFrame);
    EXPECT_TRUE(r.lines("snapshot").empty());
}

TEST(ScenarioRunnerTest, MissingFirstSceneCannotStart) {
    RunnerRun r;
    // A scene that does not load has its own end and exit status, so a caller can tell it from a
    // script step that failed.
    EXPECT_EQ(r.run(RunnerRun::options("NoSuchScene"), "{\"frames\": 1}\n"), End::CannotStart);
    EXPECT_EQ(r.status, ScenarioRunner::kExitCannotStart);
    EXPECT_NE(r.errText.str().find("\"NoSuchScene\" did not load"), std::string::npos);
}

// Whether the run starts or not, its trace first says which build made it and from which data.
TEST(ScenarioRunnerTest, EveryTraceStartsWithTheBuildAndItsData) {
    for (const char* scene : {"RunnerBoard", "NoSuchScene"}) {
        SCOPED_TRACE(scene);
        RunnerRun r;
        r.run(RunnerRun::options(scene), "{\"frames\": 1}\n");
        const auto lines = r.lines();
        ASSERT_FALSE(lines.empty());
        // Compared as a whole, so a missing or an additional entry fails too.
        EXPECT_EQ(lines[0], json({{"t", 0.0},
                                  {"kind", "version"},
                                  {"version", BuildInfo::version()},
                                  {"commit", BuildInfo::commit()},
                                  {"assets", runnerAssets()}}));
        // The build is named once per run, not again for each scene or after a failed start.
        EXPECT_EQ(r.lines("version").size(), 1u);
    }
}

}  // namespace
}  // namespace sl::test
