/*
 * Runs the windowed entry point without a display and checks its exit code and error stream: 1
 * when no window can open, 2 when the script is malformed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/WindowedGame.h"
#include "runner/RunnerOptions.h"
#include "support/NoDisplay.h"

namespace sl::frontend {
namespace {

using WithoutDisplay = test::NoDisplay;

TEST(WindowedGame, WithoutADisplayOneLinePointsToHeadless) {
    WithoutDisplay none;
    RunnerOptions options;
    options.assetsDir = std::string(SIEGELINE_TEST_DATA) + "/assets";
    options.scene = "First";
    std::ostringstream out, err;
    EXPECT_EQ(WindowedGame::main(options, out, err), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    // The first newline must be the last character, which rules out a second line.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;  // one line
}

TEST(WindowedGame, ABadScriptIsReportedBeforeAnyWindow) {
    WithoutDisplay none;
    RunnerOptions options;
    options.scriptPath = std::string(SIEGELINE_TEST_DATA) + "/runner/malformed.jsonl";
    std::ostringstream out, err;
    // With no display present, code 2 instead of 1 shows that the script is checked first.
    EXPECT_EQ(WindowedGame::main(options, out, err), 2);
    EXPECT_NE(err.str().find("malformed.jsonl"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace sl::frontend
