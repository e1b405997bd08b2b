#pragma once

#include <string>

#include "platform/ServiceStandIn.h"

namespace sl {

// Desktop stand-in of the AppLovin ad SDK.
class AppLovinSdk : public ServiceStandIn {
public:
    explicit AppLovinSdk(PlatformTrace& trace) : ServiceStandIn("AppLovin", trace) {}
    // The SDK takes the consent as the text "true" or "false".
    void setUserConsent(const std::string& consent);
};

}  // namespace sl
