/*
 * Hands both ad calls to record, the location as given and the switch converted by flag.
 */
#include "platform/ChartboostSdk.h"

namespace sl {

void ChartboostSdk::cacheInterstitial(const std::string& location) {
    record("cacheInterstitial", {location});
}

void ChartboostSdk::restrictDataCollection(bool restricted) {
    record("restrictDataCollection", {flag(restricted)});
}

}  // namespace sl
