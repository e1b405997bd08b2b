#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sl {

// One --pref-int / --pref-float / --pref-string flag, applied in command-line order.
struct PrefOverride {
    enum class Kind { Int, Float, String };
    Kind kind = Kind::String;
    std::string key;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Everything the command line of the game says.
struct RunnerOptions {
    bool headless = false;
    bool help = false;
    bool version = false;               // --version: print what this build is and stop
    std::string scene = "Splash";       // the normal start
    std::optional<std::uint32_t> seed;  // none: seeded from the clock
    float fixedDt = 1.0f / 60.0f;
    unsigned workers = 0;  // threads for the engine's shared passes; 0: the machine's
    std::optional<std::string> prefsPath;  // none: Preferences::defaultPath()
    std::vector<PrefOverride> prefs;
    std::string scriptPath;  // empty: no script
    std::string tracePath;   // empty: standard output
    std::optional<double> maxSeconds;
    bool autoplay = false;
    // --mission Z_L: that campaign location is handed to the castle battle before the first scene.
    std::optional<std::string> mission;
    std::string assetsDir;  // empty: the built-in assets folder
    std::optional<std::string> sdkExitAnswer;
    // Two players: host on a port (on every address of the machine, or the one given), or join a
    // host. A networked headless run keeps to real time, since the other peer has its own clock.
    std::optional<std::uint16_t> hostPort;
    std::string hostAddress;  // empty: every address
    std::string joinHost;     // empty: no join
    std::uint16_t joinPort = 0;
    bool realTime = false;
    // The window only: a PNG of the window after screenshotAt seconds of game time, then exit.
    std::string screenshotPath;  // empty: none
    std::optional<double> screenshotAt;
};

}  // namespace sl
