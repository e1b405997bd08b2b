#pragma once

#include <string>
#include <string_view>

namespace sl {

// What this build of the game is: the project's version and the commit it was built from, as the
// window's title, the settings screen, --version, traces and log files show them.
class BuildInfo {
public:
    // "0.1.0": the project's version.
    static std::string_view version();
    // The commit's short hash, "-dirty" after it when the tree had changes, or "unknown".
    static std::string_view commit();
    // "Siegeline 0.1.0 (1a2b3c4d5e6f)".
    static std::string line();
};

}  // namespace sl
