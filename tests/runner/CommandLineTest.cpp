/*
 * Checks how command-line arguments become runner options, and what the launcher does with them.
 * Most tests call the parser directly and read the options it fills in. Others go through the
 * launcher's main with string streams in place of the standard ones and a callback in place of the
 * window, so that the exit status, both outputs and the choice of whether to open a window can be
 * checked without a real one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/BuildInfo.h"
#include "runner/CommandLine.h"
#include "runner/Launcher.h"
#include "runner/ScenarioRunner.h"

namespace sl {
namespace {

// One rejected command line. The message is searched for as a substring, so a row may give just
// the part of the error that matters to it.
struct BadFlag {
    std::vector<std::string> args;
    std::string message;  // part of the error
};

class BadFlagTest : public ::testing::TestWithParam<BadFlag> {};

// Runs each row twice: through the parser alone, then through the launcher, which must pass the
// same message on to the error stream. Standard output has to stay empty, so that a caller reading
// it never mistakes an error for a result.
TEST_P(BadFlagTest, ExitsWithStatus2AndSaysWhatIsWrong) {
    const BadFlag& c = GetParam();
    RunnerOptions options;
    std::string error;
    EXPECT_FALSE(CommandLine::parse(c.args, options, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;

    std::ostringstream out, err;
    bool windowOpened = false;
    // The callback returns 0, so a launcher that opened the window in spite of the error would
    // also be caught by the status.
    const int status = Launcher::main(c.args, out, err, [&](const RunnerOptions&) {
        windowOpened = true;
        return 0;
    });
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(windowOpened);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_TRUE(out.str().empty());
}

// Many rows sit just outside a limit: seed 4294967296 is 2^32, one more than 32 unsigned bits
// hold, and port 65536 is one above the highest. Others aim at lenient number parsing: "0.01s" has
// a valid start, "nan" would slip past a simple "not above 0" comparison, "1e99" is too large for
// a float, and "+-3" must not become -3 once its plus is dropped. In "--seed -1" the -1 is taken
// as the flag's value, so the complaint is about the number and not about a missing value.
INSTANTIATE_TEST_SUITE_P(
    Flags, BadFlagTest,
    ::testing::Values(
        BadFlag{{"--headless", "--frobnicate"}, "unknown flag '--frobnicate'"},
        BadFlag{{"extra"}, "unknown flag 'extra'"},
        BadFlag{{"--headless", "--seed"}, "--seed needs a value"},
        BadFlag{{"--headless", "--scene"}, "--scene needs a value"},
        BadFlag{{"--headless", "--script"}, "--script needs a value"},
        BadFlag{{"--headless", "--seed", "twelve"}, "--seed needs a whole number"},
        BadFlag{{"--headless", "--seed", "-1"}, "--seed needs a whole number"},
        BadFlag{{"--headless", "--seed", "4294967296"}, "--seed needs a whole number"},
        BadFlag{{"--headless", "--fixed-dt", "0"}, "--fixed-dt needs seconds above 0"},
        BadFlag{{"--headless", "--fixed-dt", "0.01s"}, "--fixed-dt needs seconds above 0"},
        BadFlag{{"--headless", "--fixed-dt", "nan"}, "--fixed-dt needs seconds above 0"},
        BadFlag{{"--headless", "--workers", "0"}, "--workers needs a whole number from 1"},
        BadFlag{{"--headless", "--workers", "257"}, "--workers needs a whole number from 1"},
        BadFlag{{"--headless", "--workers", "2.5"}, "--workers needs a whole number from 1"},
        BadFlag{{"--headless", "--max-seconds", "-2"}, "--max-seconds needs seconds"},
        BadFlag{{"--headless", "--max-seconds", "inf"}, "--max-seconds needs seconds"},
        BadFlag{{"--headless", "--pref-int", "LEVEL"}, "--pref-int needs KEY=VALUE"},
        BadFlag{{"--headless", "--pref-int", "=3"}, "--pref-int needs KEY=VALUE"},
        BadFlag{{"--headless", "--pref-int", "LEVEL=3.5"}, "LEVEL: '3.5' is not a whole number"},
        BadFlag{{"--headless", "--pref-int", "LEVEL=99999999999"}, "is not a whole number"},
        BadFlag{{"--headless", "--pref-int", "LEVEL=+-3"}, "is not a whole number"},
        BadFlag{{"--headless", "--pref-float", "VOL=loud"}, "VOL: 'loud' is not a finite number"},
        BadFlag{{"--headless", "--pref-float", "VOL=1e99"}, "is not a finite number"},
        BadFlag{{"--headless", "--pref-string", "NOEQUALS"}, "--pref-string needs KEY=VALUE"},
        BadFlag{{"--screenshot"}, "--screenshot needs a value"},
        BadFlag{{"--screenshot", ""}, "--screenshot needs a file name"},
        BadFlag{{"--screenshot", "a.png", "--at", "soon"}, "--at needs seconds"},
        BadFlag{{"--screenshot", "a.png", "--at", "-1"}, "--at needs seconds"},
        BadFlag{{"--at", "2"}, "--at needs --screenshot FILE"},
        BadFlag{{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window"},
        BadFlag{{"--host"}, "--host needs a value"},
        BadFlag{{"--host", "0"}, "--host needs a port from 1 to 65535"},
        BadFlag{{"--host", "65536"}, "--host needs a port"},
        BadFlag{{"--host", ":7777"}, "--host needs a port"},
        BadFlag{{"--host", "127.0.0.1:"}, "--host needs a port"},
        BadFlag{{"--join", "7777"}, "--join needs HOST:PORT"},
        BadFlag{{"--join", "127.0.0.1:x"}, "--join needs HOST:PORT"},
        BadFlag{{"--join", "127.0.0.1:0"}, "--join needs HOST:PORT"},
        BadFlag{{"--host", "7777", "--join", "127.0.0.1:7777"}, "exclude each other"},
        BadFlag{{"--headless", "--mission"}, "--mission needs a value"},
        BadFlag{{"--headless", "--mission", "2_6"}, "--mission needs a campaign location"},
        BadFlag{{"--headless", "--mission", "4_0"}, "not '4_0'"},
        BadFlag{{"--headless", "--mission", "0-3"}, "--mission needs a campaign location"}));

// Hosting accepts a port alone or an address with a port, while joining needs both parts. Either
// flag switches to real time and, when no scene is named, to the Multiplayer scene, with or
// without --headless.
TEST(CommandLineTest, HostAndJoinGoOnRealTime) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::uint16_t> hostPort;
        std::string hostAddress, joinHost;
        std::uint16_t joinPort;
    };
    // Ports 1 and 65535 are the two ends of the accepted range. A host row leaves the join fields
    // empty and 0, and a join row leaves hostPort without a value, which is how the two roles are
    // told apart.
    const Case cases[] = {
        {{"--headless", "--host", "7777"}, 7777, "", "", 0},
        {{"--host", "127.0.0.1:40001"}, 40001, "127.0.0.1", "", 0},
        {{"--headless", "--join", "127.0.0.1:65535"}, std::nullopt, "", "127.0.0.1", 65535},
        {{"--join", "localhost:1"}, std::nullopt, "", "localhost", 1},
    };
    for (const Case& c : cases) {
        RunnerOptions o;
        std::string error;
        ASSERT_TRUE(CommandLine::parse(c.args, o, error)) << error;
        EXPECT_EQ(o.hostPort, c.hostPort);
        EXPECT_EQ(o.hostAddress, c.hostAddress);
        EXPECT_EQ(o.joinHost, c.joinHost);
        EXPECT_EQ(o.joinPort, c.joinPort);
        EXPECT_TRUE(o.realTime);
        EXPECT_EQ(o.scene, "Multiplayer");
    }
    // A scene named on the command line wins over the one that hosting would choose.
    RunnerOptions chosen;
    std::string chosenError;
    ASSERT_TRUE(CommandLine::parse({"--scene", "Connect", "--host", "7777"}, chosen, chosenError));
    EXPECT_EQ(chosen.scene, "Connect");
    // The counterpart to the cases above: without a network flag the run does not follow real
    // time.
    RunnerOptions plain;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless"}, plain, error));
    EXPECT_FALSE(plain.realTime);
    EXPECT_NE(CommandLine::usage().find("--join HOST:PORT"), std::string::npos);
}

// The combination with --headless is refused, as is --at without --screenshot; both are rows of
// the bad flag table.
TEST(CommandLineTest, ScreenshotFlagsAreForTheWindow) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--scene", "Game", "--screenshot", "shot.png", "--at", "2.5"},
                                   o, error))
        << error;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.screenshotPath, "shot.png");
    // Stops the test here when there is no value, since the next line dereferences the optional.
    ASSERT_TRUE(o.screenshotAt.has_value());
    EXPECT_DOUBLE_EQ(*o.screenshotAt, 2.5);
    EXPECT_NE(CommandLine::usage().find("--screenshot FILE"), std::string::npos);
}

// One long command line for the flags of a headless run. Network, mission, screenshot and version
// flags have tests of their own.
TEST(CommandLineTest, ReadsEveryFlag) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless",
                                    "--scene",
                                    "Game",
                                    "--seed",
                                    "42",
                                    "--fixed-dt",
                                    "0.02",
                                    "--workers",
                                    "3",
                                    "--prefs",
                                    "/tmp/p.json",
                                    "--pref-int",
                                    "LEVEL=5",
                                    "--pref-float",
                                    "VOL=0.5",
                                    "--pref-string",
                                    "NAME=a=b",
                                    "--pref-int",
                                    "LEVEL=+6",
                                    "--script",
                                    "s.jsonl",
                                    "--trace",
                                    "t.jsonl",
                                    "--max-seconds",
                                    "30",
                                    "--autoplay",
                                    "--assets",
                                    "/data",
                                    "--sdk-exit-answer",
                                    "{\"code\":200}"},
                                   o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "Game");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
    EXPECT_EQ(o.workers, 3u);
    EXPECT_EQ(o.prefsPath, "/tmp/p.json");
    // Preferences of all three kinds share one list in command-line order. LEVEL is given twice
    // and stays as two entries instead of the second replacing the first, which makes four:
    // LEVEL=5, VOL, NAME, LEVEL=+6.
    ASSERT_EQ(o.prefs.size(), 4u);
    EXPECT_EQ(o.prefs[0].kind, PrefOverride::Kind::Int);
    EXPECT_EQ(o.prefs[0].intValue, 5);
    EXPECT_EQ(o.prefs[1].kind, PrefOverride::Kind::Float);
    EXPECT_FLOAT_EQ(o.prefs[1].floatValue, 0.5f);
    EXPECT_EQ(o.prefs[2].key, "NAME");
    EXPECT_EQ(o.prefs[2].stringValue, "a=b");  // only the first '=' splits
    // A single leading plus is allowed, unlike the "+-3" of the bad flag table.
    EXPECT_EQ(o.prefs[3].intValue, 6);
    EXPECT_EQ(o.scriptPath, "s.jsonl");
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_EQ(o.maxSeconds, 30.0);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.assetsDir, "/data");
    // The answer is kept as the text that was given, quotes and braces included; parsing it is not
    // the command line's job.
    EXPECT_EQ(o.sdkExitAnswer, "{\"code\":200}");
}

TEST(CommandLineTest, AMissionStartsInTheCastleBattleUnlessASceneIsNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string scene;
    };
    // The scene is named once before and once after the mission. Both must win over Castle, so the
    // mission's default may not overwrite an earlier --scene, nor block a later one.
    for (const Case& c : std::vector<Case>{{{"--mission", "1_4"}, "Castle"},
                                           {{"--scene", "Map", "--mission", "1_4"}, "Map"},
                                           {{"--mission", "1_4", "--scene", "Splash"}, "Splash"}}) {
        RunnerOptions o;
        std::string error;
        ASSERT_TRUE(CommandLine::parse(c.args, o, error)) << error;
        EXPECT_EQ(o.mission, "1_4");
        EXPECT_EQ(o.scene, c.scene);
    }
    EXPECT_NE(CommandLine::usage().find("--mission Z_L"), std::string::npos);
}

// Pins what a run gets when nothing but --headless is given. The optional settings must have no
// value at all, so that code further on can tell "not given" from a given value; the trace path is
// a string, and empty means none.
TEST(CommandLineTest, DefaultsAreTheNormalStart) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless"}, o, error));
    EXPECT_EQ(o.scene, "Splash");
    EXPECT_FLOAT_EQ(o.fixedDt, 1.0f / 60.0f);
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.prefsPath);
    EXPECT_FALSE(o.maxSeconds);
    EXPECT_TRUE(o.tracePath.empty());
}

// The launcher hands back the callback's own result as the exit status; 7 is there to be
// recognisable.
TEST(CommandLineTest, WithoutHeadlessTheWindowGetsTheOptions) {
    std::ostringstream out, err;
    std::string scene;
    const int status = Launcher::main({"--scene", "Game"}, out, err, [&](const RunnerOptions& o) {
        scene = o.scene;
        return 7;
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(scene, "Game");
}

// --version answers on standard output and runs nothing, window or headless, whatever follows it.
TEST(CommandLineTest, VersionPrintsTheBuildAndRunsNothing) {
    // The second row puts --version between other flags, so it has to take effect wherever it
    // stands and keep the headless scene from starting.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--headless", "--version", "--scene", "Game"}}) {
        std::ostringstream out, err;
        bool ran = false;
        const int status = Launcher::main(args, out, err, [&](const RunnerOptions&) {
            ran = true;
            return 1;
        });
        EXPECT_EQ(status, ScenarioRunner::kExitOk);
        EXPECT_FALSE(ran);
        // Compares the whole output, not a part of it. In the headless row this and the empty
        // error stream are what show that nothing else was run or reported.
        EXPECT_EQ(out.str(), BuildInfo::line() + "\n");
        EXPECT_TRUE(err.str().empty());
    }
    // The expected line is put together from the build's own version and commit, so the test fixes
    // the layout and does not need changing with each build.
    EXPECT_EQ(BuildInfo::line(), "Siegeline " + std::string(BuildInfo::version()) + " (" +
                                     std::string(BuildInfo::commit()) + ")");
    EXPECT_NE(CommandLine::usage().find("--version"), std::string::npos);
}

// These command lines parse without error; the failure comes only when the launcher tries to open
// the files. It must still end as bad input with a message, before any scenario is played.
TEST(CommandLineTest, UnreadableScriptOrTraceIsBadInput) {
    std::ostringstream out, err;
    // Returns 0 so that a launcher which wrongly went to the window would not report bad input.
    auto never = [](const RunnerOptions&) { return 0; };
    EXPECT_EQ(Launcher::main({"--headless", "--script", "/nonexistent/s.jsonl"}, out, err, never),
              ScenarioRunner::kExitBadInput);
    EXPECT_NE(err.str().find("/nonexistent/s.jsonl: cannot open"), std::string::npos);
    // The directory does not exist, so the trace file cannot be created. The error stream still
    // holds the first run's message, which is why the check below looks for text that belongs to
    // the trace failure alone.
    EXPECT_EQ(
        Launcher::main({"--headless", "--trace", "/nonexistent/dir/t.jsonl"}, out, err, never),
        ScenarioRunner::kExitBadInput);
    EXPECT_NE(err.str().find("cannot write the trace file"), std::string::npos);
}

}  // namespace
}  // namespace sl
