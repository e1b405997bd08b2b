/*
 * Refills the bucket lazily from the time between calls, so no timer has to run.
 */
#include "net/RateLimiter.h"

#include <algorithm>

namespace sl {

bool RateLimiter::take(double now) {
    if (last_ >= 0 && now > last_)
        tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    // A clock reading earlier than last_ adds no tokens and leaves last_ where it was.
    last_ = std::max(last_, now);
    if (tokens_ < 1)
        return false;
    tokens_ -= 1;
    return true;
}

}  // namespace sl
