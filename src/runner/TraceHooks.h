#pragma once

#include <cstddef>

#include "runner/RunnerOptions.h"
#include "runner/TraceWriter.h"

namespace sl {

class World;

// Connects what the game does to the trace: scene loads, opened links, and the publisher SDK and
// service calls that the platform stand-ins record. Log lines and quitting are traced by the
// runner itself.
class TraceHooks {
public:
    TraceHooks(World& world, TraceWriter& trace, const RunnerOptions& options);
    ~TraceHooks();
    TraceHooks(const TraceHooks&) = delete;
    TraceHooks& operator=(const TraceHooks&) = delete;

    // After every frame (and every step run between frames): waits until the platform's UI
    // thread has run what was posted, then writes what the stand-ins recorded since the last
    // time, so the trace reads the same on every run.
    void settle();

private:
    World& world_;
    TraceWriter& trace_;
    std::size_t sdkSeen_ = 0;
    std::size_t servicesSeen_ = 0;
};

}  // namespace sl
