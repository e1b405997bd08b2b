/*
 * Checks two ways a windowed game ends before it has shown anything: without a display, with exit
 * code 1, and with a malformed script, with exit code 2. Both tests hold a NoDisplay object
 * throughout and read the messages from a string stream.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/WindowedGame.h"
#include "runner/Launcher.h"
#include "session/GameSession.h"
#include "support/NoDisplay.h"

namespace sl::frontend {
namespace {

using WithoutDisplay = test::NoDisplay;

TEST(WindowedGame, WithoutADisplayOneLinePointsToHeadless) {
    WithoutDisplay none;
    SessionOptions options;
    options.assetsDir = std::string(SIEGELINE_TEST_DATA) + "/assets";
    options.scene = "First";
    std::ostringstream out, err;
    // The session writes to the same stream as `main`, so a line from either one counts against
    // the single line allowed below.
    GameSession session(options, err);
    WindowedGameOptions window;
    window.assetsDir = options.assetsDir;
    EXPECT_EQ(WindowedGame::main(window, session, err), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;  // one line
}

TEST(WindowedGame, ABadScriptIsReportedBeforeAnyWindow) {
    WithoutDisplay none;
    RunnerOptions options;
    options.scriptPath = std::string(SIEGELINE_TEST_DATA) + "/runner/malformed.jsonl";
    std::ostringstream out, err;
    bool windowOpened = false;
    // The callback takes the place of opening the window. It returns 0, so the 2 cannot have come
    // from it.
    EXPECT_EQ(Launcher::windowed(options, err,
                                 [&](SessionPlay&) {
                                     windowOpened = true;
                                     return 0;
                                 }),
              2);
    EXPECT_FALSE(windowOpened);
    EXPECT_NE(err.str().find("malformed.jsonl"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace sl::frontend
