/*
 * Stores frame times in a vector that becomes a ring once full, where _next marks the oldest
 * entry.
 */
#include "frontend/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace sl::frontend {

void FrameTimes::add(double seconds) {
    // A NaN would break the ordering that nth_element relies on.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        return;
    }
    if (_seconds.size() < kCapacity) {
        _seconds.push_back(seconds);
    } else {
        _seconds[_next] = seconds;
        _next = (_next + 1) % kCapacity;
    }
}

double FrameTimes::quantile(double q) const {
    if (_seconds.empty()) {
        return 0.0;
    }
    std::vector<double> sorted = _seconds;
    const double clamped = std::clamp(q, 0.0, 1.0);
    const auto index =
        static_cast<std::size_t>(std::lround(clamped * static_cast<double>(sorted.size() - 1)));
    // Picks the nearest rank without averaging: of four times, the median is the third smallest.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index),
                     sorted.end());
    return sorted[index];
}

}  // namespace sl::frontend
