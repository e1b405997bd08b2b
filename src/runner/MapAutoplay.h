#pragma once

#include <string>

#include "runner/AutoplayHook.h"

namespace sl {

// Plays the campaign map under --autoplay: closes the zone-unlocked notice, then presses the
// first open location not yet won, zone by zone (a lost mission is pressed again). With every
// open location won it presses nothing more.
class MapAutoplay : public AutoplayHook {
public:
    static constexpr const char* kMapScene = "Map";
    static constexpr int kSettleFrames = 10;

    // The location to play next as "Z_L", or empty when every open location is won.
    static std::string NextMission();

    void sceneLoaded(World& world, const std::string& scene) override;
    void beforeFrame(World& world, ScriptedInput& input) override;

private:
    bool active_ = false;
    int frames_ = 0;
};

}  // namespace sl
