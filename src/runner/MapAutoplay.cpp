/*
 * Presses its way through the campaign map, one click at a time. sceneLoaded arms it for the map
 * scene, and beforeFrame waits for the scene to settle, closes the notice, then asks NextMission
 * what to press. It disarms itself once a mission click is taken or nothing is left to win.
 */
#include "runner/MapAutoplay.h"

#include "campaign/LocationInfo.h"
#include "campaign/LocationMissionRegistry.h"
#include "engine/EventSystem.h"
#include "engine/ScriptedInput.h"
#include "engine/World.h"

namespace sl {

std::string MapAutoplay::NextMission() {
    LocationMissionRegistry::Init();
    const auto& zones = LocationMissionRegistry::LocationInfoList();
    for (std::size_t z = 0; z < zones.size(); ++z) {
        for (std::size_t l = 0; l < zones[z].size(); ++l) {
            const auto zone = static_cast<std::int32_t>(z);
            const auto location = static_cast<std::int32_t>(l);
            if (!LocationMissionRegistry::GetIsLocationLocked(zone, location) &&
                !zones[z][l]->IsCompleted())
                return LocationMissionRegistry::LocationKey(zone, location);
        }
    }
    return {};
}

void MapAutoplay::sceneLoaded(World& world, const std::string& scene) {
    (void)world;
    active_ = scene == kMapScene;
    frames_ = 0;
}

void MapAutoplay::beforeFrame(World& world, ScriptedInput& input) {
    EventSystem& events = world.system<EventSystem>();
    if (!active_ || !input.done() || events.clicking())
        return;
    // The first nine free frames are skipped; the count is not reset until the next scene load, so
    // the wait happens once.
    if (++frames_ < kSettleFrames)
        return;
    if (world.find("Zone unlocked OK button")) {
        events.click(world, "Zone unlocked OK button");
        return;
    }
    const std::string next = NextMission();
    if (next.empty()) {
        world.log().info("autoplay: every open mission is won");
        active_ = false;
        return;
    }
    world.log().info("autoplay: mission " + next);
    // A click that is refused leaves active_ set, so the mission is tried again on the next free
    // frame.
    if (events.click(world, "Mission " + next))
        active_ = false;  // the castle battle loads
}

}  // namespace sl
