/*
 * Checks the arithmetic of the frame cap with made-up time points, so nothing sleeps and the waits
 * compare exactly. Each call passes the time a frame's work ended and returns the wait; the
 * limiter remembers its schedule between calls, so their order matters.
 */
#include <gtest/gtest.h>

#include "frontend/FrameLimiter.h"

namespace sl::frontend {
namespace {

using namespace std::chrono_literals;
using Clock = FrameLimiter::Clock;

TEST(FrameLimiter, WaitsOutTheRestOfTheFrame) {
    FrameLimiter limiter(50);  // 20 ms frames
    const Clock::time_point t0{};
    EXPECT_EQ(limiter.delayAfterFrame(t0), Clock::duration::zero());
    EXPECT_EQ(limiter.delayAfterFrame(t0 + 5ms), 15ms);
    // The next frame began at 20 ms; done at 30 ms it waits until 40 ms.
    EXPECT_EQ(limiter.delayAfterFrame(t0 + 30ms), 10ms);
}

TEST(FrameLimiter, LateFrameDoesNotMakeTheNextOnesHurry) {
    FrameLimiter limiter(50);
    const Clock::time_point t0{};
    limiter.delayAfterFrame(t0);
    EXPECT_EQ(limiter.delayAfterFrame(t0 + 100ms), Clock::duration::zero());
    // The late frame restarts the schedule at 100 ms, so the next is due at 120 ms and 120 - 105 =
    // 15.
    EXPECT_EQ(limiter.delayAfterFrame(t0 + 105ms), 15ms);
}

TEST(FrameLimiter, NoCapNeverWaits) {
    for (const int fps : {0, -5}) {
        FrameLimiter limiter(fps);
        const Clock::time_point t0{};
        limiter.delayAfterFrame(t0);
        EXPECT_EQ(limiter.delayAfterFrame(t0 + 1ms), Clock::duration::zero()) << fps;
        EXPECT_EQ(limiter.maxFps(), 0);
    }
}

}  // namespace
}  // namespace sl::frontend
