#pragma once

#include <string>

#include "platform/ServiceStandIn.h"

namespace sl {

// Desktop stand-in of the engine vendor's analytics service.
class OrvanAnalytics : public ServiceStandIn {
public:
    explicit OrvanAnalytics(PlatformTrace& trace) : ServiceStandIn("OrvanAnalytics", trace) {}
    void setLimitUserTracking(bool limit);
};

}  // namespace sl
