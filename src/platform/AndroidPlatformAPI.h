#pragma once

#include <string>
#include <string_view>

#include "platform/JavaValue.h"

namespace sl {

// The game's only way to call the publisher SDK's Java side. Every call is handed to the Android
// UI thread and reaches Java in the order it was posted; the game thread never waits for it.
// Works on the services of the thread's current world.
class AndroidPlatformAPI {
public:
    static constexpr const char* VelmoraSdkBridge_CLASS = "com.velmora.sdk.bridge.VelmoraSdkBridge";
    static constexpr const char* ORVAN_CLASS = "com.orvan.player.OrvanPlayer";
    static constexpr const char* CURRENT_ACTIVITY_FIELD = "currentActivity";
    // The scene object that receives the SDK's callbacks.
    static constexpr const char* CALLBACK_OBJECT = "GameController";
    static constexpr const char* EXIT_INFO = "{}";

    // These four never throw: a failure is an error in the log and the game goes on.
    static void init(const std::string& info);
    static void showAd(const std::string& adInfo);
    static void trackEvent(const std::string& eventInfo);
    static void exit();

    // The message texts, built in one place for every sender. Plain concatenation: the parts
    // are names and numbers of the game, never outside text.
    // {"game_object_name":"GameController"}
    static std::string initInfo(std::string_view gameObjectName = CALLBACK_OBJECT);
    // {"ad_type":"Video","post_id":"1"}
    static std::string adInfo(std::string_view adType, int postId);
    // {"event_type":"CompleteLevel","event_data":"12"}
    static std::string levelEventInfo(std::string_view eventType, int level);

    // Looked up once, on first use. Both throw JavaException when the lookup fails.
    static JavaClass GetVelmoraSdkBridge();
    static JavaObject GetActivity();

    // The three send variants; each throws JavaException when the activity cannot be had. A
    // failure of the Java call itself happens later, on the UI thread.
    static void SendMsgToAndroidMainActivity(std::string func, std::string data);
    static void SendMsgToAndroid(std::string func, std::string data);
    static void SendMsgToAndroidWithActivity(std::string func, std::string data);
};

}  // namespace sl
