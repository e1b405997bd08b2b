#pragma once

#include <cstdlib>
#include <string>

namespace sl::test {

// Hides every display from the window for the lifetime of the object (one test), then puts back
// what was there.
class NoDisplay {
public:
    NoDisplay() {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            _had[i] = v != nullptr;
            _old[i] = v != nullptr ? v : "";
            unsetenv(kNames[i]);
        }
    }
    ~NoDisplay() {
        for (int i = 0; i < 3; ++i) {
            if (_had[i]) {
                setenv(kNames[i], _old[i].c_str(), 1);
            }
        }
    }
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    static constexpr const char* kNames[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    bool _had[3] = {};
    std::string _old[3];
};

}  // namespace sl::test
