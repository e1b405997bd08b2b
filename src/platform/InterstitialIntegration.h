#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Turns the battle's advert moments into ad requests to the publisher SDK, and pre-loads a
// Chartboost interstitial each time it starts.
class InterstitialIntegration : public Behaviour {
public:
    static constexpr const char* kTypeName = "InterstitialIntegration";

    // Kept from the SDK wiring; the game sets none of them and holds no ad service identifier.
    static inline bool ReturnedFromGame = false;
    static inline bool ShowingInterstitial = false;
    static constexpr const char* APPLOVIN_APP_ID = "";
    static constexpr const char* ORVAN_ADS_ID = "";
    static constexpr const char* NAME = "";
    static constexpr const char* CHARTBOOST_INTERSTITIAL_UNIT_ID = "";
    static constexpr const char* CHARTBOOST_APP_ID = "";
    static constexpr const char* CHARTBOOST_APP_SIGNATURE = "";
    static inline std::int32_t _adCounter = 0;
    static inline std::int32_t _adCounterGameStart = 0;

    static void ShowVideoAdCompleteLevel();
    static void ShowVideoAdFailLevel();
    static void ShowInsertAds();
    static void ShowInterstial();

    void start() override;
};

}  // namespace sl
