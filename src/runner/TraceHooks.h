#pragma once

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

    // After every frame: waits until the platform's UI thread has run what the frame posted, so
    // its lines land before the next frame's and the trace reads the same on every run.
    void settle();

private:
    World& world_;
    TraceWriter& trace_;
};

}  // namespace sl
