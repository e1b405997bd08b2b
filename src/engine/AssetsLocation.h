#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sl {

// Where the game's data folder is. An installed program (PREFIX/bin/siegeline) reads the data
// installed with it (PREFIX/share/siegeline), whichever folder it is started from and wherever
// the prefix was moved; a program in its build folder reads the source tree's assets.
class AssetsLocation {
public:
    // The data folder for the program at `program`: `installed` (relative to the program's
    // folder) when that folder holds the game's scenes, else `builtIn`.
    static std::string find(const std::filesystem::path& program, std::string_view installed,
                            std::string_view builtIn);

    // The running program's own file, or empty where the system does not say.
    static std::filesystem::path runningProgram();
};

}  // namespace sl
