#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sl {

// Reads JSON text that comes from outside the program. The nesting is measured on the text
// before anything is built, so no recursive code (copies, dumps, our own readers) ever sees a
// value deeper than the limit.
class JsonReader {
public:
    // Deeper than any data the game ships by far, shallow enough for every recursive walk.
    static constexpr int kMaxDepth = 100;

    // On failure `error` reads "not valid JSON" or "nests deeper than N levels at line L,
    // column C", and `out` is left alone.
    static bool parse(std::string_view text, nlohmann::json& out, std::string& error,
                      int maxDepth = kMaxDepth);

    // The line and column (from 1) of the first bracket deeper than maxDepth, or false when the
    // text stays within it. Strings are skipped; the text need not be valid JSON.
    static bool findTooDeep(std::string_view text, int maxDepth, int& line, int& column);
};

}  // namespace sl
