#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sl {

// Writes the run's trace: JSON Lines, each {"t": seconds since the run began, "kind": ..., fields}.
// Safe to call from any thread (the platform's UI thread reports through it too); lines appear
// in the order the calls were made.
class TraceWriter {
public:
    using Fields = nlohmann::ordered_json;

    explicit TraceWriter(std::ostream& out) : out_(out) {}

    // The runner moves the clock on after every frame; lines carry the time they are written at.
    void setTime(double seconds) { time_.store(seconds, std::memory_order_relaxed); }
    double time() const { return time_.load(std::memory_order_relaxed); }

    // fields must be an object (or null for none); its keys follow "t" and "kind" in order.
    void write(std::string_view kind, const Fields& fields = Fields());
    void flush();
    std::size_t lines() const;
    // Every line reaches the stream at once: another process may be following the trace.
    void setFlushEachLine(bool value) { flushEachLine_.store(value, std::memory_order_relaxed); }

private:
    std::ostream& out_;
    mutable std::mutex mutex_;
    std::atomic<double> time_{0.0};
    std::size_t lines_ = 0;
    std::atomic<bool> flushEachLine_{false};
};

}  // namespace sl
