// The game. `siegeline --headless` plays it without a window (see README, "Headless runner").

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "runner/Launcher.h"
#include "runner/RunnerOptions.h"
#include "session/SessionPlay.h"

#ifdef SIEGELINE_HAS_FRONTEND
#include "frontend/WindowedGame.h"
#endif
#ifdef __EMSCRIPTEN__
#include "frontend/web/BrowserPage.h"
#endif

namespace {

int runWindowed(const sl::RunnerOptions& options) {
#ifdef SIEGELINE_HAS_FRONTEND
    sl::frontend::WindowedGameOptions window;
    window.assetsDir = options.assetsDir;
    window.screenshotPath = options.screenshotPath;
    window.screenshotAt = options.screenshotAt;
    window.layoutPath = options.layoutPath;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    // An answer given on the command line is the runner's to give.
    window.exitDialog = !options.sdkExitAnswer;
    return sl::Launcher::windowed(options, std::cerr, [&](sl::SessionPlay& game) {
        return sl::frontend::WindowedGame::main(window, game, std::cerr);
    });
#else
    (void)options;
    std::cerr << "siegeline: this build has no window (SDL2 was not found); run with --headless\n";
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // A file grown past the process's size limit then fails its write, which every save reports
    // as it does a full disk, instead of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = sl::Launcher::main(args, std::cout, std::cerr, runWindowed);
#ifdef __EMSCRIPTEN__
    std::cout.flush();
    std::cerr.flush();
    sl::frontend::BrowserPage::finished(status);
#endif
    return status;
}
