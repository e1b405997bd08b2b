/*
 * Records analytics starts and events, and remembers the key of the last start.
 */
#include "platform/TalkingDataSdk.h"

#include <stdexcept>

namespace sl {

void TalkingDataSdk::start(const std::string& appKey, const std::string& channel) {
    if (appKey.empty())
        throw std::runtime_error("TalkingData.start: no application key");
    record("start", {kKeyPlaceholder, channel});
    // Reached only if record did not throw, so a failing start leaves the earlier key in place.
    std::lock_guard lock(mutex_);
    key_ = appKey;
}

void TalkingDataSdk::onEvent(const std::string& eventName) {
    record("event", {eventName});
}

std::string TalkingDataSdk::startedKey() const {
    std::lock_guard lock(mutex_);
    return key_;
}

}  // namespace sl
