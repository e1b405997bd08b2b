#pragma once

#include <cstdint>
#include <string>

#include "runner/AutoplayHook.h"

namespace sl {

// Plays the campaign around the battles under --autoplay: on the map it closes a zone-unlocked
// notice and presses the first open mission not yet won (in zone, then location order); in the
// first mission it swipes the camera the way the tutorial asks, so the tutorial gets going.
class CampaignAutoplay : public AutoplayHook {
public:
    static constexpr int kSettleFrames = 20;
    static constexpr int kSwipeFrames = 30;

    // "Z_L" of the mission to play next; empty when every open mission is won.
    static std::string NextMission();

    void sceneLoaded(World& world, const std::string& scene) override;
    void beforeFrame(World& world, ScriptedInput& input) override;

private:
    void onMap(World& world);
    void inTutorial(World& world, ScriptedInput& input);

    std::string scene_;
    int frames_ = 0;
    bool pressed_ = false;
};

}  // namespace sl
