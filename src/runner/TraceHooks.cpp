#include "runner/TraceHooks.h"

#include <memory>

#include "engine/Application.h"
#include "engine/World.h"
#include "platform/ImmediateExitConfirmation.h"
#include "platform/PlatformServices.h"

namespace sl {

TraceHooks::TraceHooks(World& world, TraceWriter& trace, const RunnerOptions& options)
    : world_(world), trace_(trace) {
    world_.addSceneListener([trace = &trace_](const std::string& name) {
        trace->write("scene", {{"name", name}});
    });
    // Headless, a link goes nowhere but into the trace.
    world_.system<Application>().setUrlOpener([trace = &trace_](const std::string& url) {
        trace->write("url", {{"url", url}});
    });
    if (options.sdkExitAnswer) {
        PlatformServices::of(world_).setExitConfirmation(
            std::make_shared<ImmediateExitConfirmation>(*options.sdkExitAnswer));
    }
}

TraceHooks::~TraceHooks() = default;

void TraceHooks::settle() {
    PlatformServices* services = world_.findSystem<PlatformServices>();
    if (!services)
        return;
    services->settle();
    // The game thread's calls come first: the UI thread runs what the frame posted after it.
    const auto calls = services->trace().serviceCalls();
    for (; servicesSeen_ < calls.size(); ++servicesSeen_) {
        const ServiceCall& c = calls[servicesSeen_];
        trace_.write("service", {{"service", c.service}, {"call", c.call}, {"args", c.args}});
    }
    const auto messages = services->trace().sdkMessages();
    for (; sdkSeen_ < messages.size(); ++sdkSeen_) {
        const SdkMessage& m = messages[sdkSeen_];
        trace_.write("sdk", {{"method", m.method}, {"data", m.data}});
    }
}

}  // namespace sl
