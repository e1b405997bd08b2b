/*
 * Records the tracking limit under the call name limitUserTracking, converted by flag.
 */
#include "platform/OrvanAnalytics.h"

namespace sl {

void OrvanAnalytics::setLimitUserTracking(bool limit) {
    record("limitUserTracking", {flag(limit)});
}

}  // namespace sl
