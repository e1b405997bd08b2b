#pragma once

#include <chrono>

namespace sl::frontend {

// Paces frames to a maximum rate for when vsync is off or ignored by the driver. A late frame
// resets the schedule instead of making the next frames hurry to catch up.
class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameLimiter(int maxFps = 0) { setMaxFps(maxFps); }

    void setMaxFps(int maxFps);  // 0 or less: no cap
    int maxFps() const { return _maxFps; }

    // Called when a frame is done; returns how long to wait before starting the next one.
    Clock::duration delayAfterFrame(Clock::time_point now);

private:
    int _maxFps = 0;
    Clock::duration _period{};
    Clock::time_point _frameStart{};  // when the frame now ending may be taken to have begun
    bool _started = false;
};

}  // namespace sl::frontend
