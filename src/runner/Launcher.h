#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runner/RunnerOptions.h"
#include "session/SessionPlay.h"

namespace sl {

// The game's main: reads the flags, then runs headless or hands over to the window.
class Launcher {
public:
    // Opens the window and plays until it closes; returns the exit status.
    using WindowedEntry = std::function<int(const RunnerOptions&)>;
    // Shows the game in a window and plays it there; returns the exit status.
    using ShowInWindow = std::function<int(SessionPlay&)>;

    // args excludes the program name. The trace goes to out unless --trace names a file.
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const WindowedEntry& windowed);

    // What a window plays: the plain session, or the runner on top of it where a flag asks for
    // a script, a trace, the autoplay bots, a time limit or an SDK answer (a bad script or an
    // unwritable trace is reported before any window opens).
    static int windowed(const RunnerOptions& options, std::ostream& err, const ShowInWindow& show);
};

}  // namespace sl
