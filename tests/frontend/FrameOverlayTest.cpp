/*
 * Checks the frame statistics shown on screen: figures over a sliding second, and the text line
 * drawn from them. Time stamps are passed in, so no clock is involved.
 */
#include <gtest/gtest.h>

#include "frontend/FrameOverlay.h"

namespace sl::frontend {
namespace {

// Only the last second counts: a slow frame long ago no longer shows as the worst.
TEST(FrameOverlay, SumsUpTheLastSecond) {
    FrameOverlay overlay;
    EXPECT_EQ(overlay.median(), 0.0);
    EXPECT_EQ(overlay.worst(), 0.0);
    overlay.addFrame(0.5, 0.2);  // a hitch
    double now = 0.5;
    for (int i = 0; i < 300; ++i) {
        now += 0.01;
        overlay.addFrame(now, i % 4 == 0 ? 0.012 : 0.010);
    }
    // Frames 0.01 s apart put about 100 in a second. One either way allows for the rounding that
    // builds up over 300 additions.
    EXPECT_LE(overlay.frames(), 101u);
    EXPECT_GE(overlay.frames(), 99u);
    // One frame in four takes 0.012, too few to move the median off 0.010.
    EXPECT_DOUBLE_EQ(overlay.median(), 0.010);
    EXPECT_DOUBLE_EQ(overlay.worst(), 0.012);
    overlay.addFrame(now + 0.01, 0.05);
    EXPECT_DOUBLE_EQ(overlay.worst(), 0.05);
}

TEST(FrameOverlay, ShowsItsLineOnlyWhileSwitchedOn) {
    FrameOverlay overlay;
    overlay.addFrame(1.0, 0.016);
    overlay.addFrame(1.02, 0.020);
    RenderFrame frame;
    overlay.draw(2000, 390000, frame);
    EXPECT_TRUE(frame.ui.empty());

    overlay.toggle();
    overlay.draw(2000, 390000, frame);
    ASSERT_EQ(frame.ui.size(), 2u);
    EXPECT_EQ(frame.ui[0].kind, UiCommandKind::FilledRect);
    ASSERT_EQ(frame.ui[1].kind, UiCommandKind::Text);
    // With two frames the median is their mean: (16 + 20) / 2 = 18.0 ms.
    EXPECT_EQ(frame.ui[1].text.text,
              "frame 18.0 ms median, 20.0 ms worst  |  2,000 units  |  390,000 triangles");

    overlay.toggle();
    frame.ui.clear();
    overlay.draw(2000, 390000, frame);
    EXPECT_TRUE(frame.ui.empty());
}

}  // namespace
}  // namespace sl::frontend
