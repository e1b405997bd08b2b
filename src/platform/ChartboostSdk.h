#pragma once

#include <string>

#include "platform/ServiceStandIn.h"

namespace sl {

// Desktop stand-in of the Chartboost ad SDK.
class ChartboostSdk : public ServiceStandIn {
public:
    static constexpr const char* kDefaultLocation = "Default";

    explicit ChartboostSdk(PlatformTrace& trace) : ServiceStandIn("Chartboost", trace) {}
    void cacheInterstitial(const std::string& location);
    void restrictDataCollection(bool restricted);
};

}  // namespace sl
