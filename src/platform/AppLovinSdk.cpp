/*
 * Passes the consent text unchanged to record as the call's single argument.
 */
#include "platform/AppLovinSdk.h"

namespace sl {

void AppLovinSdk::setUserConsent(const std::string& consent) {
    record("setUserConsent", {consent});
}

}  // namespace sl
