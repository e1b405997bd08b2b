#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// Turns the battle's advert moments into ad requests to the publisher SDK, and pre-loads a
// Chartboost interstitial each time it starts.
class InterstitialIntegration : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        bool ReturnedFromGame = false;
        bool ShowingInterstitial = false;
        std::int32_t _adCounter = 0;
        std::int32_t _adCounterGameStart = 0;
    };
    static constexpr const char* kTypeName = "InterstitialIntegration";

    // Kept from the SDK wiring; the game sets none of them and holds no ad service identifier.
    static constexpr auto ReturnedFromGame = worldValue<&State::ReturnedFromGame>;
    static constexpr auto ShowingInterstitial = worldValue<&State::ShowingInterstitial>;
    static constexpr const char* APPLOVIN_APP_ID = "";
    static constexpr const char* ORVAN_ADS_ID = "";
    static constexpr const char* NAME = "";
    static constexpr const char* CHARTBOOST_INTERSTITIAL_UNIT_ID = "";
    static constexpr const char* CHARTBOOST_APP_ID = "";
    static constexpr const char* CHARTBOOST_APP_SIGNATURE = "";
    static constexpr auto _adCounter = worldValue<&State::_adCounter>;
    static constexpr auto _adCounterGameStart = worldValue<&State::_adCounterGameStart>;

    static void ShowVideoAdCompleteLevel();
    static void ShowVideoAdFailLevel();
    static void ShowInsertAds();
    static void ShowInterstial();

    void start() override;
};

}  // namespace sl
