/*
 * Keeps one planned start time and moves it on by a period per frame, so waits absorb the
 * differences in frame length.
 */
#include "frontend/FrameLimiter.h"

namespace sl::frontend {

void FrameLimiter::setMaxFps(int maxFps) {
    _maxFps = maxFps > 0 ? maxFps : 0;
    _period = _maxFps > 0 ? std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(1.0 / _maxFps))
                          : Clock::duration::zero();
    // The old start belongs to the old period, so pacing begins afresh.
    _started = false;
}

FrameLimiter::Clock::duration FrameLimiter::delayAfterFrame(Clock::time_point now) {
    if (_maxFps == 0) {
        return Clock::duration::zero();
    }
    if (!_started) {
        // When the first frame began is unknown; pacing starts from here.
        _started = true;
        _frameStart = now;
        return Clock::duration::zero();
    }
    const Clock::time_point target = _frameStart + _period;
    if (now >= target) {
        _frameStart = now;
        return Clock::duration::zero();
    }
    // At 100 fps, a frame begun at 0 and done at 4 ms waits 6.
    _frameStart = target;
    return target - now;
}

}  // namespace sl::frontend
