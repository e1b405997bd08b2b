#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/PlatformTrace.h"

namespace sl {

// Base of the desktop stand-ins for the ad, analytics and review SDKs: each call is recorded in
// the trace. A failing stand-in throws instead, as a missing or broken SDK would; the game
// swallows such failures.
class ServiceStandIn {
public:
    ServiceStandIn(std::string service, PlatformTrace& trace);
    virtual ~ServiceStandIn() = default;
    ServiceStandIn(const ServiceStandIn&) = delete;
    ServiceStandIn& operator=(const ServiceStandIn&) = delete;

    const std::string& service() const { return service_; }
    void setFailing(bool failing) { failing_ = failing; }
    bool failing() const { return failing_; }

protected:
    // Throws std::runtime_error while failing, leaving a failure (not a call) in the trace.
    void record(std::string call, std::vector<std::string> args);
    static std::string flag(bool value) { return value ? "true" : "false"; }

private:
    std::string service_;
    PlatformTrace& trace_;
    std::atomic<bool> failing_ = false;
};

}  // namespace sl
