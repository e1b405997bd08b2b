// The game. `siegeline --headless` plays it without a window (see README, "Headless runner").

#include <iostream>
#include <string>
#include <vector>

#include "runner/Launcher.h"
#include "runner/RunnerOptions.h"

namespace {

// The windowed game: the front end takes over here.
int runWindowed(const sl::RunnerOptions& options) {
    (void)options;
    std::cerr << "siegeline: the game window is not available yet; run with --headless\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sl::Launcher::main(args, std::cout, std::cerr, runWindowed);
}
