#include "platform/PlatformTrace.h"

#include <utility>

namespace sl {

void PlatformTrace::addSdkMessage(SdkMessage message) {
    std::lock_guard lock(mutex_);
    sdkMessages_.push_back(std::move(message));
}

void PlatformTrace::addServiceCall(ServiceCall call) {
    std::lock_guard lock(mutex_);
    serviceCalls_.push_back(std::move(call));
}

void PlatformTrace::addCallback(SdkCallback callback) {
    std::lock_guard lock(mutex_);
    callbacks_.push_back(std::move(callback));
}

void PlatformTrace::addFailure(std::string failure) {
    std::lock_guard lock(mutex_);
    failures_.push_back(std::move(failure));
}

std::vector<SdkMessage> PlatformTrace::sdkMessages() const {
    std::lock_guard lock(mutex_);
    return sdkMessages_;
}

std::vector<ServiceCall> PlatformTrace::serviceCalls() const {
    std::lock_guard lock(mutex_);
    return serviceCalls_;
}

std::vector<ServiceCall> PlatformTrace::serviceCalls(const std::string& service) const {
    std::lock_guard lock(mutex_);
    std::vector<ServiceCall> out;
    for (const ServiceCall& c : serviceCalls_) {
        if (c.service == service)
            out.push_back(c);
    }
    return out;
}

std::vector<SdkCallback> PlatformTrace::callbacks() const {
    std::lock_guard lock(mutex_);
    return callbacks_;
}

std::vector<std::string> PlatformTrace::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

void PlatformTrace::clear() {
    std::lock_guard lock(mutex_);
    sdkMessages_.clear();
    serviceCalls_.clear();
    callbacks_.clear();
    failures_.clear();
}

nlohmann::json PlatformTrace::toJson() const {
    std::lock_guard lock(mutex_);
    nlohmann::json out = {{"sdk", nlohmann::json::array()},
                          {"services", nlohmann::json::array()},
                          {"callbacks", nlohmann::json::array()},
                          {"failures", failures_}};
    for (const SdkMessage& m : sdkMessages_)
        out["sdk"].push_back({{"method", m.method}, {"data", m.data}});
    for (const ServiceCall& c : serviceCalls_)
        out["services"].push_back({{"service", c.service}, {"call", c.call}, {"args", c.args}});
    for (const SdkCallback& c : callbacks_) {
        out["callbacks"].push_back({{"object", c.object}, {"method", c.method}, {"data", c.data}});
    }
    return out;
}

}  // namespace sl
