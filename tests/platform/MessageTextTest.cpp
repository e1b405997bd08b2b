/*
 * Pins down the method name and text that reach the SDK for the game's messages. A table holds one
 * action per message together with the expected result, and a single parameterised test runs the
 * action and compares. Separate tests cover the text builders on their own and the order in which
 * several messages arrive, which must be the order of the calls.
 */
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PlatformWorld.h"
#include "campaign/LocationInfo.h"
#include "platform/InterstitialIntegration.h"

namespace sl::test {
namespace {

struct MessageCase {
    const char* name;
    // A callable and not a finished message, because the table is built before any test runs, and
    // sending needs the world that the fixture creates.
    std::function<void()> send;
    const char* method;
    const char* data;
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
};

class MessageTexts : public ::testing::TestWithParam<MessageCase>, public PlatformWorld {};

TEST_P(MessageTexts, ReachTheSdkExactly) {
    GetParam().send();
    const auto sent = messages();
    // Stops here unless exactly one message came, since the checks below index the first.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, GetParam().method);
    EXPECT_EQ(sent[0].data, GetParam().data);
    EXPECT_TRUE(platform.trace().failures().empty());

    // JSON messages: one flat object of strings, no spaces or line breaks.
    const std::string data = sent[0].data;
    // Tells JSON from plain event text by its first character. The data must not be empty, because
    // front() is undefined on an empty string; "{}" is fine and simply has no items to check.
    if (data.front() == '{') {
        // The ban covers the values as well, so a JSON message can't carry text with spaces. Plain
        // texts such as "Completed 0_3" don't enter this branch.
        EXPECT_EQ(data.find_first_of(" \n\r\t"), std::string::npos);
        const auto j = nlohmann::json::parse(data);
        ASSERT_TRUE(j.is_object());
        for (const auto& [key, value] : j.items())
            EXPECT_TRUE(value.is_string()) << key;
    }
}

// LogEvent also calls TalkingData, but that goes to the service trace and not to messages(), so a
// row still yields one message.
void logEvent(const std::string& text) {
    AnalyticsIntegration::LogEvent(text);
}

// The two videos differ only in post_id, 1 after a win and 2 after a loss; the pause ad uses 1
// again with another ad_type. The first field of a row becomes part of the test's name, so it must
// be unique and free of spaces and punctuation. LocationCompleted depends on preferences in which
// 0_3 isn't yet marked as reported.
INSTANTIATE_TEST_SUITE_P(
    EveryMessage, MessageTexts,
    ::testing::Values(
        MessageCase{"Init", [] { AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo()); },
                    "init", R"({"game_object_name":"GameController"})"},
        MessageCase{"WinVideo", [] { InterstitialIntegration::ShowVideoAdCompleteLevel(); },
                    "showAd", R"({"ad_type":"Video","post_id":"1"})"},
        MessageCase{"LossVideo", [] { InterstitialIntegration::ShowVideoAdFailLevel(); }, "showAd",
                    R"({"ad_type":"Video","post_id":"2"})"},
        MessageCase{"PauseInterstitial", [] { InterstitialIntegration::ShowInsertAds(); }, "showAd",
                    R"({"ad_type":"Interstitial","post_id":"1"})"},
        MessageCase{"EnterLevel",
                    [] { logEvent(AndroidPlatformAPI::levelEventInfo("EnterLevel", 5)); },
                    "trackEvent", R"({"event_type":"EnterLevel","event_data":"5"})"},
        MessageCase{"CompleteLevel",
                    [] { logEvent(AndroidPlatformAPI::levelEventInfo("CompleteLevel", 12)); },
                    "trackEvent", R"({"event_type":"CompleteLevel","event_data":"12"})"},
        MessageCase{"FailedLevel",
                    [] { logEvent(AndroidPlatformAPI::levelEventInfo("FailedLevel", 1)); },
                    "trackEvent", R"({"event_type":"FailedLevel","event_data":"1"})"},
        MessageCase{"QuitLevel",
                    [] { logEvent(AndroidPlatformAPI::levelEventInfo("QuitLevel", 22)); },
                    "trackEvent", R"({"event_type":"QuitLevel","event_data":"22"})"},
        MessageCase{"LocationCompleted",
                    [] { LocationInfo("0_3", 0, 0, 0, 0, "", 1, 100, false).OnLogLevelComplete(); },
                    "trackEvent", "Completed 0_3"},
        MessageCase{"ActivatePolicyGUI", [] { logEvent("ActivatePolicyGUI"); }, "trackEvent",
                    "ActivatePolicyGUI"},
        MessageCase{"AcceptStartPolicy", [] { logEvent("OnClickAcceptStartPolicy"); }, "trackEvent",
                    "OnClickAcceptStartPolicy"},
        MessageCase{"OptOutQuit", [] { logEvent("OnButtonOptOutQuit"); }, "trackEvent",
                    "OnButtonOptOutQuit"},
        MessageCase{"MoreApps", [] { logEvent("Pressed More Apps - Cravenholt"); }, "trackEvent",
                    "Pressed More Apps - Cravenholt"},
        MessageCase{"Exit", [] { AndroidPlatformAPI::exit(); }, "exit", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no world, as the builders only produce text. Key order matters because the default
// nlohmann object sorts its keys and would put event_data before event_type; the builders must
// keep event_type first. The level 12 comes out as "12" in quotes.
TEST(MessageTextBuilders, KeepKeyOrderAndQuoteTheNumber) {
    EXPECT_EQ(AndroidPlatformAPI::levelEventInfo("CompleteLevel", 12),
              R"({"event_type":"CompleteLevel","event_data":"12"})");
    EXPECT_EQ(AndroidPlatformAPI::adInfo("Interstitial", 1),
              R"({"ad_type":"Interstitial","post_id":"1"})");
    EXPECT_EQ(AndroidPlatformAPI::initInfo(), R"({"game_object_name":"GameController"})");
}

class MessageOrder : public ::testing::Test, public PlatformWorld {};

// The ad request and the event take different routes, one directly and one through analytics, but
// end in the same queue. Slots 0 and 1 are the victory, 2 and 3 the defeat, each with its video
// ahead of its event.
TEST_F(MessageOrder, AVictoryReachesTheSdkVideoFirstThenTheEvent) {
    InterstitialIntegration::ShowVideoAdCompleteLevel();
    logEvent(AndroidPlatformAPI::levelEventInfo("CompleteLevel", 12));
    InterstitialIntegration::ShowVideoAdFailLevel();
    logEvent(AndroidPlatformAPI::levelEventInfo("FailedLevel", 12));
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].data, R"({"ad_type":"Video","post_id":"1"})");
    EXPECT_EQ(sent[1].data, R"({"event_type":"CompleteLevel","event_data":"12"})");
    EXPECT_EQ(sent[2].data, R"({"ad_type":"Video","post_id":"2"})");
    EXPECT_EQ(sent[3].data, R"({"event_type":"FailedLevel","event_data":"12"})");
}

// Three identical requests must give three messages, so nothing on the way may drop repeats.
TEST_F(MessageOrder, EveryPauseSendsOneInterstitialRequest) {
    for (int i = 0; i < 3; ++i)
        InterstitialIntegration::ShowInsertAds();
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& m : sent)
        EXPECT_EQ(m.data, R"({"ad_type":"Interstitial","post_id":"1"})");
}

}  // namespace
}  // namespace sl::test
