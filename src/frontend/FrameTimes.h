#pragma once

#include <cstddef>
#include <vector>

namespace sl::frontend {

// The window's frame meter: how long frames took, for a line in the log at the end of a run
// and for benchmarks. Keeps at most the last kCapacity frames.
class FrameTimes {
public:
    static constexpr std::size_t kCapacity = 1 << 16;

    void add(double seconds);
    std::size_t count() const { return _seconds.size(); }
    // 0 when nothing was recorded; q in [0, 1], 0.5 the median.
    double quantile(double q) const;
    double median() const { return quantile(0.5); }

private:
    std::vector<double> _seconds;
    std::size_t _next = 0;
};

}  // namespace sl::frontend
