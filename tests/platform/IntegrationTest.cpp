/*
 * Checks the analytics, interstitial and review prompt integrations by reading the service calls
 * recorded in the platform trace. What has already been initialised is remembered in flags on
 * platform.run(), which the tests read as well. Failures are provoked by switching a service to
 * failing, clearing its key or removing the activity, and they must not reach the caller. A
 * service call that fails leaves no entry in the trace, so an empty list can mean failed as well
 * as never made.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformWorld.h"
#include "platform/InterstitialIntegration.h"
#include "platform/Review.h"

namespace sl::test {
namespace {

class Analytics : public ::testing::Test, public PlatformWorld {};

TEST_F(Analytics, InitStartsTalkingDataOncePerRunWithTheConfiguredKey) {
    AnalyticsIntegration::Init();
    AnalyticsIntegration::Init();
    AnalyticsIntegration::Init();
    const auto starts = platform.trace().serviceCalls("TalkingData");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].call, "start");
    // The trace records a placeholder where the key was passed. The service itself receives the
    // configured key, but neither the log nor the trace's JSON may contain it.
    EXPECT_EQ(starts[0].args,
              (std::vector<std::string>{TalkingDataSdk::kKeyPlaceholder, "TalkingData"}));
    EXPECT_EQ(platform.talkingData().startedKey(), "00112233445566778899AABBCCDDEEFF");
    EXPECT_TRUE(logged("111ANALYTICS"));
    EXPECT_FALSE(logged("00112233445566778899AABBCCDDEEFF"));
    EXPECT_EQ(platform.trace().toJson().dump().find("00112233445566778899AABBCCDDEEFF"),
              std::string::npos);
}

TEST_F(Analytics, AFailedStartIsNotRetried) {
    platform.talkingData().setFailing(true);
    AnalyticsIntegration::Init();
    // The service works again before the second Init, so a retry would succeed and show up in the
    // trace. None does, because the flag was set although the start failed.
    platform.talkingData().setFailing(false);
    AnalyticsIntegration::Init();
    EXPECT_TRUE(platform.trace().serviceCalls("TalkingData").empty());
    EXPECT_TRUE(platform.run().analyticsInited);
}

TEST_F(Analytics, AMissingKeyIsAFailedStart) {
    // The settings are edited in a local copy, which takes effect when it is handed back with
    // setSettings.
    PlatformSettings settings = platform.settings();
    settings.talkingDataAppKey.clear();
    platform.setSettings(settings);
    EXPECT_NO_THROW(AnalyticsIntegration::Init());
    EXPECT_TRUE(platform.trace().serviceCalls("TalkingData").empty());
    EXPECT_TRUE(platform.run().analyticsInited);
}

TEST_F(Analytics, LogEventGoesToTalkingDataThenThePublisher) {
    AnalyticsIntegration::LogEvent("ActivatePolicyGUI");
    EXPECT_EQ(platform.trace().serviceCalls("TalkingData"),
              (std::vector<ServiceCall>{{"TalkingData", "event", {"ActivatePolicyGUI"}}}));
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "trackEvent");
    EXPECT_EQ(sent[0].data, "ActivatePolicyGUI");
}

// The publisher comes second, inside the same guarded sequence: once TalkingData throws, the
// message is never sent.
TEST_F(Analytics, ATalkingDataFailureSkipsThePublisher) {
    platform.talkingData().setFailing(true);
    EXPECT_NO_THROW(AnalyticsIntegration::LogEvent("OnButtonOptOutQuit"));
    EXPECT_TRUE(messages().empty());
}

// The reverse case: with no activity the publisher's send fails, but the TalkingData event has
// already been recorded by then.
TEST_F(Analytics, APublisherFailureIsSwallowed) {
    java().clearActivity();
    EXPECT_NO_THROW(AnalyticsIntegration::LogEvent("OnButtonOptOutQuit"));
    EXPECT_EQ(platform.trace().serviceCalls("TalkingData").size(), 1u);
    EXPECT_TRUE(messages().empty());
}

class Interstitials : public ::testing::Test, public PlatformWorld {
protected:
    // The component does its work in the frame after it is added, so the step belongs here.
    // Calling this twice gives two components in one run.
    void createIntegration() {
        world.createObject("Ads").addComponent<InterstitialIntegration>();
        frames(1);
    }
    int inits() {
        int n = 0;
        for (const auto& line : logLines)
            n += line == "ADS inited ";
        return n;
    }
};

// The flag in platform.run() guards the log line but not the preload: two components give two
// cache calls and one line.
TEST_F(Interstitials, EveryStartPreloadsAndOnlyTheFirstLogs) {
    createIntegration();
    createIntegration();
    EXPECT_EQ(platform.trace().serviceCalls("Chartboost"),
              (std::vector<ServiceCall>{{"Chartboost", "cacheInterstitial", {"Default"}},
                                        {"Chartboost", "cacheInterstitial", {"Default"}}}));
    EXPECT_EQ(inits(), 1);
    EXPECT_TRUE(platform.run().interstitialInited);
}

TEST_F(Interstitials, AnEditorRunPreloadsNothing) {
    platform.setEditor(true);
    createIntegration();
    EXPECT_TRUE(platform.trace().serviceCalls("Chartboost").empty());
    EXPECT_EQ(inits(), 0);
    // An editor run leaves the flag unset too, so it doesn't count as initialised.
    EXPECT_FALSE(platform.run().interstitialInited);
}

TEST_F(Interstitials, APreloadFailureIsSwallowed) {
    platform.chartboost().setFailing(true);
    createIntegration();
    EXPECT_TRUE(platform.trace().serviceCalls("Chartboost").empty());
    // The log line doesn't depend on the preload having worked.
    EXPECT_EQ(inits(), 1);
}

class ReviewPrompt : public ::testing::Test, public PlatformWorld {};

TEST_F(ReviewPrompt, IsArmedShortlyAfterStart) {
    world.createObject("Review").addComponent<Review>();
    frames(1);  // start: scheduled
    EXPECT_TRUE(platform.trace().serviceCalls("ReviewPrompt").empty());
    frames(1);  // 1/60 s > 0.01 s
    // Arguments are recorded as text in call order, so the numbers and the flag are compared as
    // strings.
    EXPECT_EQ(platform.trace().serviceCalls("ReviewPrompt"),
              (std::vector<ServiceCall>{
                  {"ReviewPrompt",
                   "arm",
                   {"2", "1", "1", "Hello!",
                    "If you enjoyed this game please review in Google Play- I will add more "
                    "units :)",
                    "false"}}}));
}

}  // namespace
}  // namespace sl::test
