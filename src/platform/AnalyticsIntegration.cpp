/*
 * Both calls look up the thread's current world and do nothing without one. Init is guarded by a
 * flag in the world's run state, while LogEvent passes the same event name to two receivers.
 * Exceptions from starting or sending end here, so callers need no handler.
 */
#include "platform/AnalyticsIntegration.h"

#include <exception>

#include "engine/World.h"
#include "platform/AndroidPlatformAPI.h"
#include "platform/PlatformServices.h"

namespace sl {

void AnalyticsIntegration::Init() {
    World* world = World::current();
    if (!world)
        return;
    PlatformServices& services = PlatformServices::of(*world);
    if (services.run().analyticsInited)
        return;
    try {
        world->log().info("111ANALYTICS");
        services.talkingData().start(services.settings().talkingDataAppKey, CHANNEL);
    } catch (const std::exception& e) {
        world->log().debug(std::string("analytics start failed: ") + e.what());
    } catch (...) {
    }
    // Placed behind the handlers, so it is reached whether or not start threw.
    services.run().analyticsInited = true;
}

void AnalyticsIntegration::LogEvent(const std::string& eventName) {
    World* world = World::current();
    if (!world)
        return;
    try {
        PlatformServices::of(*world).talkingData().onEvent(eventName);
        // Handles its own standard exceptions, so the message below is about the line before.
        AndroidPlatformAPI::trackEvent(eventName);
    } catch (const std::exception& e) {
        world->log().debug(std::string("analytics event failed: ") + e.what());
    } catch (...) {
    }
}

}  // namespace sl
