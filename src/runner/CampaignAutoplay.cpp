/*
 * Clicks the next open mission on the map and performs the swipes of the castle tutorial. Loading
 * a scene resets the progress flags, and the per-frame step then lets the scene settle before it
 * acts. Scenes other than these two get no action.
 */
#include "runner/CampaignAutoplay.h"

#include "campaign/LocationMissionRegistry.h"
#include "campaign/TutorialController.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ScriptedInput.h"
#include "engine/World.h"
#include "presentation/Inertia.h"

namespace sl {

// Walks zones, then locations, in index order and returns the key of the first that is unlocked
// and not completed, or an empty string if there is none.
std::string CampaignAutoplay::NextMission() {
    using Registry = LocationMissionRegistry;
    const auto& zones = Registry::LocationInfoList();
    for (std::int32_t z = 0; z < static_cast<std::int32_t>(zones.size()); ++z) {
        for (std::int32_t l = 0; l < Registry::GetStarsMax(z); ++l) {
            if (!Registry::GetIsLocationLocked(z, l) &&
                !Registry::GetLocationInfo(z, l)->IsCompleted())
                return Registry::LocationKey(z, l);
        }
    }
    return "";
}

void CampaignAutoplay::sceneLoaded(World& world, const std::string& scene) {
    (void)world;
    scene_ = scene;
    frames_ = 0;
    pressed_ = false;
}

void CampaignAutoplay::beforeFrame(World& world, ScriptedInput& input) {
    if (!input.done() || world.system<EventSystem>().clicking())
        return;
    // Counts just the frames that pass the check above, so time spent on queued input or a click
    // does not shorten the wait.
    if (frames_ < kSettleFrames) {
        ++frames_;
        return;
    }
    if (scene_ == "Map")
        onMap(world);
    else if (scene_ == "Castle")
        inTutorial(world, input);
}

void CampaignAutoplay::onMap(World& world) {
    EventSystem& events = world.system<EventSystem>();
    // Comes before the pressed_ test, so the notice is dismissed even after a mission was clicked.
    if (world.find("Zone unlocked OK button")) {
        events.click(world, "Zone unlocked OK button");
        return;
    }
    if (pressed_)
        return;
    const std::string next = NextMission();
    if (next.empty()) {
        world.log().info("autoplay: every open mission is won");
        // Keeps the message from being logged again each frame until the next scene load.
        pressed_ = true;
        return;
    }
    // The buttons are all made by now: one that is missing will not come (broken content).
    pressed_ = true;
    const std::string button = "Mission " + next;
    if (!world.find(button)) {
        world.log().warning("autoplay: the map has no button \"" + button + "\"; giving up");
        return;
    }
    world.log().info("autoplay: mission " + next);
    events.click(world, button);
}

void CampaignAutoplay::inTutorial(World& world, ScriptedInput& input) {
    const TutorialController* tutorial = world.findObjectOfType<TutorialController>();
    const Inertia* camera = Inertia::Instance.get();
    if (!tutorial || !camera ||
        tutorial->currentAction() != &TutorialController::ActionTutorialSwipeLR)
        return;
    // A finger dragged left moves the view towards the enemy castle, and back; the screen's left
    // edge belongs to the HUD, so the drags stay clear of it.
    const float w = static_cast<float>(world.screen().width);
    const float y = static_cast<float>(world.screen().height) * 0.5f;
    // On a screen 1000 wide the first drag runs from x = 850 to 200, and the way back from 200 to
    // 850.
    if (!tutorial->_needToSwipeBack)
        input.touchDrag(0, {w * 0.85f, y}, {w * 0.2f, y}, kSwipeFrames);
    else
        input.touchDrag(0, {w * 0.2f, y}, {w * 0.85f, y}, kSwipeFrames);
    input.wait(kSwipeFrames);
}

}  // namespace sl
