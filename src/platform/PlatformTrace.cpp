/*
 * Keeps one bounded log for each kind of platform event, all behind a single mutex. Writers append
 * and readers copy entries out under the same lock, so no reference into the logs leaves the
 * class. A poller hands the `next` of its last read back as `first` and so gets just what arrived
 * in between.
 */
#include "platform/PlatformTrace.h"

#include <utility>

namespace sl {

void PlatformTrace::addSdkMessage(SdkMessage message) {
    std::lock_guard lock(mutex_);
    // Once 64 entries are held, each further one pushes out the oldest and raises the dropped
    // count, which keeps the numbers of the remaining entries unchanged.
    sdkMessages_.add(std::move(message));
}

void PlatformTrace::addServiceCall(ServiceCall call) {
    std::lock_guard lock(mutex_);
    serviceCalls_.add(std::move(call));
}

void PlatformTrace::addCallback(SdkCallback callback) {
    std::lock_guard lock(mutex_);
    callbacks_.add(std::move(callback));
}

void PlatformTrace::addFailure(std::string failure) {
    std::lock_guard lock(mutex_);
    failures_.add(std::move(failure));
}

std::vector<SdkMessage> PlatformTrace::sdkMessages() const {
    std::lock_guard lock(mutex_);
    return sdkMessages_.all();
}

std::vector<ServiceCall> PlatformTrace::serviceCalls() const {
    std::lock_guard lock(mutex_);
    return serviceCalls_.all();
}

std::vector<ServiceCall> PlatformTrace::serviceCalls(const std::string& service) const {
    std::lock_guard lock(mutex_);
    std::vector<ServiceCall> out;
    // Only kept entries are searched, so calls to other services can push this one's older calls
    // out.
    for (const ServiceCall& c : serviceCalls_.kept) {
        if (c.service == service)
            out.push_back(c);
    }
    return out;
}

std::vector<SdkCallback> PlatformTrace::callbacks() const {
    std::lock_guard lock(mutex_);
    return callbacks_.all();
}

std::vector<std::string> PlatformTrace::failures() const {
    std::lock_guard lock(mutex_);
    return failures_.all();
}

std::size_t PlatformTrace::sdkMessageCount() const {
    std::lock_guard lock(mutex_);
    return sdkMessages_.count();
}

std::size_t PlatformTrace::serviceCallCount() const {
    std::lock_guard lock(mutex_);
    return serviceCalls_.count();
}

std::vector<SdkMessage> PlatformTrace::sdkMessagesFrom(std::size_t first, std::size_t& next) const {
    std::lock_guard lock(mutex_);
    // Read under the same lock as the copy, so a message arriving meanwhile belongs to the next
    // read and is neither lost nor seen twice. After 100 messages 36 are dropped: `first` = 90
    // skips 54 of the kept ones and returns the last 10, while `first` = 10 returns all 64.
    next = sdkMessages_.count();
    return sdkMessages_.from(first);
}

std::vector<ServiceCall> PlatformTrace::serviceCallsFrom(std::size_t first,
                                                         std::size_t& next) const {
    std::lock_guard lock(mutex_);
    next = serviceCalls_.count();
    return serviceCalls_.from(first);
}

// Numbering starts again at 0, so a reader must forget its saved `next`: an old 50 would skip the
// first 50 new entries.
void PlatformTrace::clear() {
    std::lock_guard lock(mutex_);
    sdkMessages_.clear();
    serviceCalls_.clear();
    callbacks_.clear();
    failures_.clear();
}

nlohmann::json PlatformTrace::toJson() const {
    // One lock spans all four lists, so they show the same moment. Each list is created up front
    // and appears as an empty array when nothing was recorded.
    std::lock_guard lock(mutex_);
    nlohmann::json out = {{"sdk", nlohmann::json::array()},
                          {"services", nlohmann::json::array()},
                          {"callbacks", nlohmann::json::array()},
                          {"failures", failures_.all()}};
    for (const SdkMessage& m : sdkMessages_.kept)
        out["sdk"].push_back({{"method", m.method}, {"data", m.data}});
    for (const ServiceCall& c : serviceCalls_.kept)
        out["services"].push_back({{"service", c.service}, {"call", c.call}, {"args", c.args}});
    for (const SdkCallback& c : callbacks_.kept) {
        out["callbacks"].push_back({{"object", c.object}, {"method", c.method}, {"data", c.data}});
    }
    return out;
}

}  // namespace sl
