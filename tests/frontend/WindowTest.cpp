/*
 * Checks that opening a window without a usable display or driver returns false and leaves a
 * readable reason in the caller's error string.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frontend/Window.h"
#include "support/NoDisplay.h"

namespace sl::frontend {
namespace {

using NoDisplay = test::NoDisplay;

TEST(Window, WithoutADisplayOpenFailsWithAClearMessage) {
    NoDisplay noDisplay;
    Window window;
    std::string error;
    EXPECT_FALSE(window.open(WindowOptions{}, error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_FALSE(window.isOpen());
    // The window must stay usable after a failed open: polling still returns true, and the
    // fullscreen toggle leaves the state false.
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
