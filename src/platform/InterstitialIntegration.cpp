/*
 * Maps advert moments to showAd messages that differ in ad type and post id, and has Chartboost
 * cache an interstitial when the component starts outside the editor. The requests rely on
 * AndroidPlatformAPI to log their failures, while the pre-load has its own handler.
 */
#include "platform/InterstitialIntegration.h"

#include <exception>

#include "engine/Application.h"
#include "engine/World.h"
#include "platform/AndroidPlatformAPI.h"
#include "platform/PlatformServices.h"

namespace sl {

void InterstitialIntegration::ShowVideoAdCompleteLevel() {
    AndroidPlatformAPI::showAd(AndroidPlatformAPI::adInfo("Video", 1));
}

void InterstitialIntegration::ShowVideoAdFailLevel() {
    AndroidPlatformAPI::showAd(AndroidPlatformAPI::adInfo("Video", 2));
}

void InterstitialIntegration::ShowInsertAds() {
    AndroidPlatformAPI::showAd(AndroidPlatformAPI::adInfo("Interstitial", 1));
}

void InterstitialIntegration::ShowInterstial() {}

void InterstitialIntegration::start() {
    PlatformServices& services = PlatformServices::of(world());
    if (Application::isEditor() || services.editor())
        return;
    // The flag lives in the run state, so the log line comes once per run, while the pre-load
    // below repeats at each start.
    if (!services.run().interstitialInited) {
        services.run().interstitialInited = true;
        world().log().info(std::string("ADS inited ") + NAME);
    }
    try {
        services.chartboost().cacheInterstitial(ChartboostSdk::kDefaultLocation);
    } catch (const std::exception& e) {
        world().log().debug(std::string("interstitial pre-load failed: ") + e.what());
    }
}

}  // namespace sl
