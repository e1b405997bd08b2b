#pragma once

#include <optional>
#include <string>

#include "session/SessionOptions.h"

namespace sl {

// Everything the command line of the game says: how the session starts, and what the runner
// (and the window) add on top.
struct RunnerOptions : SessionOptions {
    bool headless = false;
    bool help = false;
    bool version = false;    // --version: print what this build is and stop
    std::string scriptPath;  // empty: no script
    std::string tracePath;   // empty: standard output
    std::optional<double> maxSeconds;
    bool autoplay = false;
    std::optional<std::string> sdkExitAnswer;
    // The window only: a PNG of the window after screenshotAt seconds of game time, then exit.
    std::string screenshotPath;  // empty: none
    std::optional<double> screenshotAt;

    // Whether a windowed run needs the runner on top of the plain session: a script, a trace, the
    // autoplay bots, a time limit or an answer to the SDK's exit question.
    bool wantsRunner() const {
        return !scriptPath.empty() || !tracePath.empty() || maxSeconds || autoplay || sdkExitAnswer;
    }
};

}  // namespace sl
