/*
 * Finds the data folder by probing the disk beside the program; an empty path from
 * runningProgram() sends find() straight to `builtIn`.
 */
#include "engine/AssetsLocation.h"

#include <system_error>

namespace sl {

std::string AssetsLocation::find(const std::filesystem::path& program, std::string_view installed,
                                 std::string_view builtIn) {
    if (!program.empty() && !installed.empty()) {
        // "/opt/bin/siegeline" with "../share/siegeline" gives "/opt/share/siegeline".
        const std::filesystem::path dir =
            (program.parent_path() / std::filesystem::path(installed)).lexically_normal();
        // With an error code, an unreadable folder counts as absent instead of throwing.
        std::error_code ec;
        // The scenes are what every run needs; a folder without them is not the game's data.
        if (std::filesystem::is_directory(dir / "scenes", ec)) {
            std::string out = dir.string();
            // Normalising keeps a trailing slash from `installed`; the size check preserves a bare
            // "/".
            while (out.size() > 1 && out.back() == '/')
                out.pop_back();
            return out;
        }
    }
    return std::string(builtIn);
}

std::filesystem::path AssetsLocation::runningProgram() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return self;
}

}  // namespace sl
