#pragma once

#include <istream>
#include <string>
#include <vector>

#include "runner/ScriptCommand.h"

namespace sl {

// A scenario script: JSON Lines, one step per line, each an object with a single key naming the
// step. Blank lines are skipped. The whole file is checked before anything runs.
class Script {
public:
    // On failure, error reads "SOURCE:LINE: what is wrong".
    static bool parse(std::istream& in, const std::string& source, Script& script,
                      std::string& error);
    static bool load(const std::string& path, Script& script, std::string& error);

    const std::vector<ScriptCommand>& commands() const { return commands_; }
    // The file name errors are reported against.
    const std::string& source() const { return source_; }

private:
    std::string source_;
    std::vector<ScriptCommand> commands_;
};

}  // namespace sl
