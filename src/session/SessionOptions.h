#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/PrefOverride.h"

namespace sl {

// How a game session starts: its world, preferences, first scene and frames. The window, the
// headless runner and a browser page all start one the same way.
struct SessionOptions {
    std::string scene = "Splash";       // the normal start
    std::optional<std::uint32_t> seed;  // none: seeded from the clock
    float fixedDt = 1.0f / 60.0f;       // the frame of a run without a frame driver
    unsigned workers = 0;               // threads for the engine's shared passes; 0: the machine's
    std::optional<std::string> prefsPath;  // none: Preferences::defaultPath()
    std::vector<PrefOverride> prefs;
    // --mission Z_L: that campaign location is handed to the castle battle before the first scene.
    std::optional<std::string> mission;
    std::string assetsDir;  // empty: the built-in assets folder
    // Two players: host on a port (on every address of the machine, or the one given), or join a
    // host. A networked run without a frame driver keeps to real time, since the other peer has
    // its own clock.
    std::optional<std::uint16_t> hostPort;
    std::string hostAddress;  // empty: every address
    std::string joinHost;     // empty: no join
    std::uint16_t joinPort = 0;
    bool realTime = false;
};

}  // namespace sl
