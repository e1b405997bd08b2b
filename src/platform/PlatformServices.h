#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/System.h"
#include "platform/AppLovinSdk.h"
#include "platform/ChartboostSdk.h"
#include "platform/ExitConfirmation.h"
#include "platform/FlurrySdk.h"
#include "platform/JavaInterop.h"
#include "platform/JavaValue.h"
#include "platform/OrvanAnalytics.h"
#include "platform/PlatformSettings.h"
#include "platform/PlatformTrace.h"
#include "platform/ReviewPromptSdk.h"
#include "platform/SdkCallbackInbox.h"
#include "platform/TalkingDataSdk.h"

namespace sl {

class DesktopJava;
class World;

// The outside services of one running game: the Java side with the publisher SDK and its UI
// thread, the ad, analytics and review SDK stand-ins, the settings, and the trace of everything
// they were asked. SDK callbacks queued from any thread reach the scene at the next frame, on the
// game thread.
class PlatformServices : public System {
public:
    // What the integrations keep for a whole run of the game.
    struct RunState {
        bool interstitialInited = false;
        bool analyticsInited = false;
        int moreAppsLoadCounter = 0;
    };

    PlatformServices();
    // Runs what was posted to the UI thread, then joins it.
    ~PlatformServices() override;

    // The world's services, tied to it on first use.
    static PlatformServices& of(World& world);

    // Read from assets/platform/settings.json the first time they are needed.
    const PlatformSettings& settings();
    void setSettings(PlatformSettings settings);

    // The desktop Java side unless another was set.
    JavaInterop& java();
    DesktopJava* desktopJava();
    void setJava(std::unique_ptr<JavaInterop> java);
    // How the publisher SDK asks the player to confirm an exit (headless: confirmed at once).
    void setExitConfirmation(std::shared_ptr<ExitConfirmation> confirmation);

    PlatformTrace& trace() { return trace_; }
    ChartboostSdk& chartboost() { return chartboost_; }
    AppLovinSdk& appLovin() { return appLovin_; }
    TalkingDataSdk& talkingData() { return talkingData_; }
    FlurrySdk& flurry() { return flurry_; }
    OrvanAnalytics& orvanAnalytics() { return orvanAnalytics_; }
    ReviewPromptSdk& reviewPrompt() { return reviewPrompt_; }
    RunState& run() { return run_; }

    // The game runs as if inside the engine's editor: no ads, no tracking switches.
    bool editor() const { return editor_; }
    void setEditor(bool editor) { editor_ = editor; }

    // Queues an SDK callback for the scene object of that name. Safe from any thread.
    void sendMessage(std::string object, std::string method, std::string data);
    // Hands the queued callbacks to the scene: every component of the object that has the
    // operation gets it, with the text as its one argument. Done at the start of every frame.
    void deliverMessages();
    // Blocks until the UI thread has run everything posted so far. Tests and the headless runner
    // use it to read a settled trace; the game itself never waits.
    void settle();

    // The caches of AndroidPlatformAPI. The bridge class is read and filled on the UI thread.
    std::atomic<std::uint32_t>& bridgeClassCache() { return sdkOrvanBridge_; }
    JavaObject& activityCache() { return activity_; }

    void beginFrame(World& world) override;

private:
    World* world_ = nullptr;
    PlatformTrace trace_;
    std::shared_ptr<SdkCallbackInbox> inbox_;
    std::vector<SdkCallback> delivering_;
    ChartboostSdk chartboost_;
    AppLovinSdk appLovin_;
    TalkingDataSdk talkingData_;
    FlurrySdk flurry_;
    OrvanAnalytics orvanAnalytics_;
    ReviewPromptSdk reviewPrompt_;
    bool settingsLoaded_ = false;
    PlatformSettings settings_;
    RunState run_;
    bool editor_ = false;
    std::atomic<std::uint32_t> sdkOrvanBridge_ = 0;
    JavaObject activity_;
    std::shared_ptr<ExitConfirmation> confirmation_;
    DesktopJava* desktop_ = nullptr;
    std::unique_ptr<JavaInterop> java_;  // last: its UI thread stops before the rest goes
};

}  // namespace sl
