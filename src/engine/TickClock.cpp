/*
 * Reports milliseconds from the steady clock, whose zero point is arbitrary, or from a value set
 * by hand.
 */
#include "engine/TickClock.h"

#include <chrono>

namespace sl {

std::int64_t TickClock::nowMs() const {
    if (manual_) {
        return manualMs_;
    }
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

void TickClock::setManual(std::int64_t ms) {
    manual_ = true;
    manualMs_ = ms;
}

void TickClock::advance(std::int64_t ms) {
    // From 1000, advance(16) leaves the clock at 1016.
    setManual(nowMs() + ms);
}

}  // namespace sl
