#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runner/RunnerOptions.h"

namespace sl {

// The game's main: reads the flags, then runs headless or hands over to the window.
class Launcher {
public:
    // Opens the window and plays until it closes; returns the exit status.
    using WindowedEntry = std::function<int(const RunnerOptions&)>;

    // args excludes the program name. The trace goes to out unless --trace names a file.
    static int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const WindowedEntry& windowed);
};

}  // namespace sl
