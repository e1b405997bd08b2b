#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/JavaInterop.h"
#include "platform/PlatformTrace.h"
#include "platform/PublisherSdk.h"
#include "platform/UiThread.h"

namespace sl {

// The Java side of the desktop build: the publisher's bridge class, the engine's player class with
// its current activity, and the activity's UI thread. The activity answers "runOnUiThread" and
// forwards "showAd", "trackEvent" and "exit" to the publisher SDK stand-in.
class DesktopJava : public JavaInterop {
public:
    static constexpr const char* kBridgeClass = "com.velmora.sdk.bridge.VelmoraSdkBridge";
    static constexpr const char* kPlayerClass = "com.orvan.player.OrvanPlayer";
    static constexpr const char* kCurrentActivityField = "currentActivity";

    using FailureHandler = std::function<void(const std::string&)>;

    // A lookup the game made, for checking what it caches and on which thread.
    struct Lookup {
        std::string kind;  // "class" or "field"
        std::string name;
        std::thread::id thread;
    };

    DesktopJava(PlatformTrace& trace, PublisherSdk::MessageSink sink, FailureHandler onFailure);
    // Runs what was posted to the UI thread, then joins it.
    ~DesktopJava() override;

    JavaClass findClass(std::string_view name) override;
    JavaObject getStaticObjectField(JavaClass type, std::string_view field) override;
    void callStatic(JavaClass type, std::string_view method,
                    const std::vector<JavaValue>& args) override;
    void call(JavaObject object, std::string_view method,
              const std::vector<JavaValue>& args) override;

    PublisherSdk& sdk() { return sdk_; }
    UiThread& uiThread() { return uiThread_; }

    // A new activity becomes the current one; the old one still answers calls.
    JavaObject replaceActivity();
    // No current activity, as before the player has created one.
    void clearActivity();
    JavaObject currentActivity() const;
    std::vector<Lookup> lookups() const;

private:
    static constexpr std::uint32_t kBridgeId = 1;
    static constexpr std::uint32_t kPlayerId = 2;

    bool isActivity(JavaObject object) const;

    PublisherSdk sdk_;
    mutable std::mutex mutex_;
    std::uint32_t activityCount_ = 1;  // activities are objects 1 .. activityCount_
    std::uint32_t current_ = 1;        // 0: none
    std::vector<Lookup> lookups_;
    UiThread uiThread_;  // last: joined before everything its work uses
};

}  // namespace sl
