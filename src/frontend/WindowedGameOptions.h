#pragma once

#include <optional>
#include <string>

namespace sl::frontend {

// What the window itself is told by the command line.
struct WindowedGameOptions {
    std::string assetsDir;  // empty: the built-in assets folder (fonts, sounds, sprites)
    // A PNG of the window after screenshotAt seconds of game time, then exit.
    std::string screenshotPath;  // empty: none
    std::optional<double> screenshotAt;
    // The publisher SDK's exit question is asked in a dialog (unless answered by a flag).
    bool exitDialog = true;
};

}  // namespace sl::frontend
