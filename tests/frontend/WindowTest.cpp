#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frontend/Window.h"

namespace sl::frontend {
namespace {

// Hides every display from the window for one test.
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

private:
    static constexpr const char* kNames[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    bool _had[3] = {};
    std::string _old[3];
};

TEST(Window, WithoutADisplayOpenFailsWithAClearMessage) {
    NoDisplay noDisplay;
    Window window;
    std::string error;
    EXPECT_FALSE(window.open(WindowOptions{}, error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_FALSE(window.isOpen());
    EXPECT_TRUE(window.pollEvents());
    window.present();
    window.toggleFullscreen();
    EXPECT_FALSE(window.fullscreen());
    EXPECT_EQ(window.viewport().drawableWidth, 0);
}

TEST(Window, UnknownVideoDriverFailsCleanly) {
    NoDisplay noDisplay;
    WindowOptions options;
    options.videoDriver = "no-such-driver";
    Window window;
    std::string error;
    EXPECT_FALSE(window.open(options, error));
    EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
}

}  // namespace
}  // namespace sl::frontend
