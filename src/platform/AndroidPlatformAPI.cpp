/*
 * Sends text commands to Java in two steps. On the calling thread a send variant takes the world's
 * services and the current activity and posts a runnable through the activity's runOnUiThread; the
 * runnable makes the actual Java call later. The named commands wrap their send in guarded. The
 * class id and the activity are cached in PlatformServices, so the caches belong to a world and
 * not to the process.
 */
#include "platform/AndroidPlatformAPI.h"

#include <exception>
#include <utility>

#include "engine/World.h"
#include "platform/JavaException.h"
#include "platform/JavaInterop.h"
#include "platform/PlatformServices.h"

namespace sl {

namespace {

// Throws when the thread has no current world, so callers get a reference they need not check.
PlatformServices& services() {
    World* world = World::current();
    if (!world)
        throw JavaException("no game world on this thread");
    return PlatformServices::of(*world);
}

// Runs on the UI thread: the runnable carries the services it belongs to.
JavaClass bridgeClass(PlatformServices& services, JavaInterop& java) {
    // Zero means not looked up yet; a lookup that throws leaves it at zero, and the next call
    // tries again. Atomic because runnables read it on the UI thread while GetVelmoraSdkBridge
    // reads it on its caller's.
    std::atomic<std::uint32_t>& cache = services.bridgeClassCache();
    if (cache.load() == 0)
        cache = java.findClass(AndroidPlatformAPI::VelmoraSdkBridge_CLASS).id;
    return JavaClass{cache.load()};
}

// Covers the work up to the hand-over to the UI thread. A showAd without an activity is logged as
// "AndroidPlatformAPI.showAd: the player class has no current activity".
template <class Send>
void guarded(const char* what, Send&& send) {
    try {
        send();
    } catch (const std::exception& e) {
        if (World* world = World::current())
            world->log().error(std::string("AndroidPlatformAPI.") + what + ": " + e.what());
    }
}

}  // namespace

void AndroidPlatformAPI::init(const std::string& info) {
    // Goes to the bridge class with the activity as an argument; the other three commands are
    // methods of the activity itself.
    guarded("init", [&] { SendMsgToAndroidWithActivity("init", info); });
}

void AndroidPlatformAPI::showAd(const std::string& adInfo) {
    guarded("showAd", [&] { SendMsgToAndroidMainActivity("showAd", adInfo); });
}

void AndroidPlatformAPI::trackEvent(const std::string& eventInfo) {
    guarded("trackEvent", [&] { SendMsgToAndroidMainActivity("trackEvent", eventInfo); });
}

void AndroidPlatformAPI::exit() {
    guarded("exit", [&] { SendMsgToAndroidMainActivity("exit", EXIT_INFO); });
}

std::string AndroidPlatformAPI::initInfo(std::string_view gameObjectName) {
    return "{\"game_object_name\":\"" + std::string(gameObjectName) + "\"}";
}

std::string AndroidPlatformAPI::adInfo(std::string_view adType, int postId) {
    return "{\"ad_type\":\"" + std::string(adType) + "\",\"post_id\":\"" + std::to_string(postId) +
           "\"}";
}

std::string AndroidPlatformAPI::levelEventInfo(std::string_view eventType, int level) {
    return "{\"event_type\":\"" + std::string(eventType) + "\",\"event_data\":\"" +
           std::to_string(level) + "\"}";
}

JavaClass AndroidPlatformAPI::GetVelmoraSdkBridge() {
    PlatformServices& s = services();
    return bridgeClass(s, s.java());
}

JavaObject AndroidPlatformAPI::GetActivity() {
    PlatformServices& s = services();
    // A null activity reads as not cached, so the next call looks again. The runnables carry their
    // own copy of the handle, so the sends touch this unlocked cache on the calling thread only.
    JavaObject& cache = s.activityCache();
    if (!cache) {
        JavaInterop& java = s.java();
        const JavaClass player = java.findClass(ORVAN_CLASS);
        cache = java.getStaticObjectField(player, CURRENT_ACTIVITY_FIELD);
        if (!cache)
            throw JavaException("the player class has no current activity");
    }
    return cache;
}

void AndroidPlatformAPI::SendMsgToAndroidMainActivity(std::string func, std::string data) {
    PlatformServices& s = services();
    JavaInterop& java = s.java();
    const JavaObject activity = GetActivity();
    // Activity and texts are captured by value because the runnable outlives this call. The
    // interop is captured by reference and must live until the UI thread has run it.
    JavaRunnable runnable{[&java, activity, func = std::move(func), data = std::move(data)] {
        java.call(activity, func, {data});
    }};
    java.call(activity, "runOnUiThread", {std::move(runnable)});
}

void AndroidPlatformAPI::SendMsgToAndroid(std::string func, std::string data) {
    PlatformServices& s = services();
    JavaInterop& java = s.java();
    const JavaObject activity = GetActivity();
    // The activity serves here just to reach the UI thread; the bridge class lookup happens inside
    // the runnable, on that thread.
    JavaRunnable runnable{[&s, &java, func = std::move(func), data = std::move(data)] {
        java.callStatic(bridgeClass(s, java), func, {data});
    }};
    java.call(activity, "runOnUiThread", {std::move(runnable)});
}

void AndroidPlatformAPI::SendMsgToAndroidWithActivity(std::string func, std::string data) {
    PlatformServices& s = services();
    JavaInterop& java = s.java();
    const JavaObject activity = GetActivity();
    JavaRunnable runnable{[&s, &java, activity, func = std::move(func), data = std::move(data)] {
        java.callStatic(bridgeClass(s, java), func, {activity, data});
    }};
    java.call(activity, "runOnUiThread", {std::move(runnable)});
}

}  // namespace sl
