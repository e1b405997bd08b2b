/*
 * Puts a cheap linear scan in front of the JSON parser: parse lets findTooDeep count brackets in
 * the raw text and builds a value only if that passes, so malformed text yields false and a
 * message, not an exception.
 */
#include "engine/JsonReader.h"

namespace sl {

bool JsonReader::findTooDeep(std::string_view text, int maxDepth, int& line, int& column) {
    int depth = 0;
    int atLine = 1;
    int atColumn = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (c == '\n') {
            ++atLine;
            atColumn = 0;
        } else {
            ++atColumn;
        }
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                line = atLine;
                column = atColumn;
                return true;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 is ignored; a negative depth would let later nesting
            // exceed the limit unnoticed.
            --depth;
        }
    }
    return false;
}

bool JsonReader::parse(std::string_view text, nlohmann::json& out, std::string& error,
                       int maxDepth) {
    int line = 0;
    int column = 0;
    if (findTooDeep(text, maxDepth, line, column)) {
        error = "nests deeper than " + std::to_string(maxDepth) + " levels at line " +
                std::to_string(line) + ", column " + std::to_string(column);
        return false;
    }
    // The last argument turns exceptions off, so a syntax error gives a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace sl
