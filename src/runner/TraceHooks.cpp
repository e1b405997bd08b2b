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
    // Only what is new is copied, so a frame costs the same however long the run has been.
    const PlatformTrace& record = services->trace();
    std::size_t next = servicesSeen_;
    if (record.serviceCallCount() != servicesSeen_) {
        for (const ServiceCall& c : record.serviceCallsFrom(servicesSeen_, next))
            trace_.write("service", {{"service", c.service}, {"call", c.call}, {"args", c.args}});
        servicesSeen_ = next;
    }
    if (record.sdkMessageCount() != sdkSeen_) {
        for (const SdkMessage& m : record.sdkMessagesFrom(sdkSeen_, next))
            trace_.write("sdk", {{"method", m.method}, {"data", m.data}});
        sdkSeen_ = next;
    }
}

}  // namespace sl
