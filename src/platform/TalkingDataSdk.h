#pragma once

#include <mutex>
#include <string>

#include "platform/ServiceStandIn.h"

namespace sl {

// Desktop stand-in of the TalkingData analytics SDK. The application key is kept in memory only;
// the trace shows a placeholder instead.
class TalkingDataSdk : public ServiceStandIn {
public:
    static constexpr const char* kKeyPlaceholder = "<application key>";

    explicit TalkingDataSdk(PlatformTrace& trace) : ServiceStandIn("TalkingData", trace) {}

    // Throws without a key, as the SDK refuses to start.
    void start(const std::string& appKey, const std::string& channel);
    void onEvent(const std::string& eventName);

    // The key of the last start; for checking the wiring without logging it.
    std::string startedKey() const;

private:
    mutable std::mutex mutex_;
    std::string key_;
};

}  // namespace sl
