#pragma once

namespace sl {

// A token bucket: `rate` tokens a second up to `burst`; take() spends one.
class RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}
    // now: seconds on any steady clock.
    bool take(double now);

private:
    double rate_;
    double burst_;
    double tokens_;
    double last_ = -1;
};

}  // namespace sl
