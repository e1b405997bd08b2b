/*
 * Keeps one fixed list of lower-case key names and checks a name against it: contains lowers its
 * argument, then searches the list that all builds on first use.
 */
#include "engine/KeyNameSet.h"

#include <algorithm>
#include <cctype>

namespace sl {

const std::vector<std::string>& KeyNameSet::all() {
    // A function-local static is initialised once, even with several threads calling, and lives
    // until exit, so the returned reference stays valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (char c = 'a'; c <= 'z'; ++c)
            out.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c)
            out.emplace_back(1, c);
        for (int f = 1; f <= 15; ++f)
            out.push_back("f" + std::to_string(f));
        for (const char* n :
             {"space",     "escape",     "return",   "enter",     "backspace",  "tab",
              "delete",    "insert",     "home",     "end",       "page up",    "page down",
              "up",        "down",       "left",     "right",     "left shift", "right shift",
              "left ctrl", "right ctrl", "left alt", "right alt", "left cmd",   "right cmd",
              "caps lock", "-",          "=",        "[",         "]",          ";",
              "'",         ",",          ".",        "/",         "\\",         "`"}) {
            out.emplace_back(n);
        }
        return out;
    }();
    return names;
}

bool KeyNameSet::contains(std::string_view name) {
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto& names = all();
    // The match is exact after lowering: "F11" is found, "f16" and "" are not.
    return std::find(names.begin(), names.end(), lower) != names.end();
}

}  // namespace sl
