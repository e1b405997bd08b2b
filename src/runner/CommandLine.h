#pragma once

#include <string>
#include <vector>

#include "runner/RunnerOptions.h"

namespace sl {

// Reads the game's flags. Every flag but --headless, --autoplay and --help takes one value in the
// next argument; a flag given twice keeps the last value, except the --pref-* flags, which add up.
class CommandLine {
public:
    // args excludes the program name. On failure, error names the flag and what was wrong.
    static bool parse(const std::vector<std::string>& args, RunnerOptions& options,
                      std::string& error);
    static std::string usage();
};

}  // namespace sl
