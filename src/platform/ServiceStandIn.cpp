/*
 * Sends each call to the trace, or records a failure and throws while failing_ is set.
 */
#include "platform/ServiceStandIn.h"

#include <stdexcept>
#include <utility>

namespace sl {

ServiceStandIn::ServiceStandIn(std::string service, PlatformTrace& trace)
    : service_(std::move(service)), trace_(trace) {}

void ServiceStandIn::record(std::string call, std::vector<std::string> args) {
    if (failing_) {
        // For example, "ReviewPrompt.arm failed", in trace and exception alike.
        std::string what = service_ + "." + call + " failed";
        trace_.addFailure(what);
        throw std::runtime_error(what);
    }
    trace_.addServiceCall({service_, std::move(call), std::move(args)});
}

}  // namespace sl
