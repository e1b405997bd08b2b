#pragma once

#include <string>

#include "platform/ServiceStandIn.h"

namespace sl {

// Desktop stand-in of the Flurry analytics SDK.
class FlurrySdk : public ServiceStandIn {
public:
    explicit FlurrySdk(PlatformTrace& trace) : ServiceStandIn("Flurry", trace) {}
    void setLogEvents(bool logEvents);
};

}  // namespace sl
