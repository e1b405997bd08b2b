/*
 * Adds the platform's component types to the registry it is given; a further type of this group
 * needs its own line here and the include of its header.
 */
#include "platform/PlatformTypes.h"

#include "engine/TypeRegistry.h"
#include "platform/AnalyticsIntegration.h"
#include "platform/AndroidSdkCallbackGameObject.h"
#include "platform/InterstitialIntegration.h"
#include "platform/MoreAppsButton.h"
#include "platform/PrivacyPolicy.h"
#include "platform/Review.h"

namespace sl {

void registerPlatformTypes(TypeRegistry& types) {
    types.add<AndroidSdkCallbackGameObject>();
    types.add<AnalyticsIntegration>();
    types.add<InterstitialIntegration>();
    types.add<Review>();
    types.add<MoreAppsButton>();
    types.add<PrivacyPolicy>();
}

}  // namespace sl
