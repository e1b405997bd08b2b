#include "runner/TraceHooks.h"

#include "engine/World.h"

namespace sl {

TraceHooks::TraceHooks(World& world, TraceWriter& trace, const RunnerOptions& options)
    : world_(world), trace_(trace) {
    (void)options;
    world_.addSceneListener([trace = &trace_](const std::string& name) {
        trace->write("scene", {{"name", name}});
    });
}

TraceHooks::~TraceHooks() = default;

void TraceHooks::settle() {}

}  // namespace sl
