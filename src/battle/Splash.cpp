/*
 * Starts analytics, then schedules LoadGame by its registered name to open the next scene.
 */
#include "battle/Splash.h"

#include "engine/World.h"
#include "platform/AnalyticsIntegration.h"

namespace sl {

void Splash::start() {
    AnalyticsIntegration::Init();
    invoke("LoadGame", kLoadDelay);
}

void Splash::LoadGame() {
    world().loadScene(kNextScene);
}

}  // namespace sl
