/*
 * Checks how the privacy screen gates tracking on two stored choices, the start consent and the
 * opt-out. Each test gets its own world from the fixture, sets stored preferences where it needs
 * them, then loads a scene and steps frames so that the screen's start logic and its delay can
 * run. Clicks and toggles then drive the component, and results are read back from preferences,
 * object states and the platform trace. The trace accumulates, so tests clear it before a step
 * whose calls they want to see alone. Loading again in the same world stands in for a restart:
 * preferences stay, the component is looked up anew.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformWorld.h"
#include "engine/Application.h"
#include "model/GameModel.h"
#include "platform/PrivacyPolicy.h"

namespace sl::test {
namespace {

// The full set of calls one tracking decision must produce, in order. Two services take a limit
// rather than a permission, so their value is inverted: for doTrack false, Flurry and AppLovin get
// "false" while the other two get "true". Comparing whole vectors also catches a setting sent
// twice or in another order.
std::vector<ServiceCall> trackingCalls(bool doTrack) {
    const std::string on = doTrack ? "true" : "false";
    const std::string limit = doTrack ? "false" : "true";
    return {{"Flurry", "setLogEvents", {on}},
            {"OrvanAnalytics", "limitUserTracking", {limit}},
            {"Chartboost", "restrictDataCollection", {limit}},
            {"AppLovin", "setUserConsent", {on}}};
}

class Privacy : public ::testing::Test, public PlatformWorld {
protected:
    // Returns void because the ASSERT macros need it. Must run before anything uses policy, and
    // again after each reload, since it fetches the component of the scene just loaded.
    void load(const char* scene = "PlatformPrivacy") {
        ASSERT_TRUE(world.loadSceneNow(scene));
        policy = world.find("Privacy")->getComponent<PrivacyPolicy>();
        ASSERT_NE(policy, nullptr);
    }
    // An empty reference counts as inactive, so a false result doesn't prove that the scene has
    // the object.
    bool active(const ObjectRef& ref) { return ref.get() && ref.get()->activeSelf(); }
    // TalkingData calls are left out so that analytics events don't disturb the comparison with
    // trackingCalls.
    std::vector<ServiceCall> tracking() {
        std::vector<ServiceCall> out;
        for (const auto& c : platform.trace().serviceCalls()) {
            if (c.service != "TalkingData")
                out.push_back(c);
        }
        return out;
    }
    // Goes through messages(), which waits for the UI thread first; reading the trace directly
    // could miss a message still on its way.
    std::vector<std::string> tracked() {
        std::vector<std::string> out;
        for (const auto& m : messages())
            out.push_back(m.data);
        return out;
    }
    // Null until load() has succeeded; not owned here.
    PrivacyPolicy* policy = nullptr;
};

TEST_F(Privacy, FirstRunShowsTheConsentPanelAfterAFifthOfASecond) {
    load();
    frames(1);
    EXPECT_EQ(PrivacyPolicy::Instance, policy);
    EXPECT_FALSE(active(policy->_startPolicy));
    EXPECT_FALSE(active(policy->_UI));
    EXPECT_TRUE(active(policy->_mainText));
    EXPECT_FALSE(active(policy->_policyLinks));
    EXPECT_FALSE(policy->IsPolicyActive());
    // With the frame above this makes 11/60 = 0.183 s, just short of the 0.2 s delay; two more
    // frames give 13/60 = 0.217 s, just past it.
    frames(10);  // 11/60 s
    EXPECT_FALSE(active(policy->_startPolicy));
    frames(2);
    EXPECT_TRUE(active(policy->_startPolicy));
    EXPECT_TRUE(policy->IsPolicyActive());
    EXPECT_FALSE(policy->IsUIActive());
    EXPECT_TRUE(active(policy->_startPolicyArrowA));
    EXPECT_FALSE(active(policy->_startPolicyArrowB));
    EXPECT_FALSE(policy->_acceptStartPolicyButton->isInteractable());
    EXPECT_FLOAT_EQ(policy->_acceptStartPolicyButtonCanvasGroup->alpha, 0.3f);
    EXPECT_FALSE(policy->_acceptStartPolicyButton->click()) << "inactive until ticked";
    EXPECT_EQ(world.prefs().getInt("AGREED_START_POLICY"), 0);
}

TEST_F(Privacy, TickingSwapsTheArrowsAndAcceptingHidesThePanelForGood) {
    load();
    // 20/60 = 0.33 s, enough for the delayed panel to be showing.
    frames(20);
    policy->_startPolicyToggle->setIsOn(true);
    EXPECT_FALSE(active(policy->_startPolicyArrowA));
    EXPECT_TRUE(active(policy->_startPolicyArrowB));
    EXPECT_TRUE(policy->_acceptStartPolicyButton->isInteractable());
    EXPECT_FLOAT_EQ(policy->_acceptStartPolicyButtonCanvasGroup->alpha, 1.0f);

    ASSERT_TRUE(policy->_acceptStartPolicyButton->click());
    EXPECT_EQ(world.prefs().getInt("AGREED_START_POLICY"), 1);
    EXPECT_FALSE(active(policy->_startPolicy));
    EXPECT_EQ(tracked(), std::vector<std::string>{"OnClickAcceptStartPolicy"});

    // The second start waits a full second, well past the delay, so a panel that was merely late
    // would be caught.
    load();
    frames(60);
    EXPECT_FALSE(active(policy->_startPolicy));
}

TEST_F(Privacy, UntickingGoesBack) {
    load();
    frames(20);
    policy->_startPolicyToggle->setIsOn(true);
    policy->_startPolicyToggle->setIsOn(false);
    EXPECT_TRUE(active(policy->_startPolicyArrowA));
    EXPECT_FALSE(active(policy->_startPolicyArrowB));
    EXPECT_FALSE(policy->_acceptStartPolicyButton->isInteractable());
    EXPECT_FLOAT_EQ(policy->_acceptStartPolicyButtonCanvasGroup->alpha, 0.3f);
}

// One level and whether its banner shows right after loading; PrintTo makes failure output name
// the level.
struct BannerCase {
    int level;
    bool banner;
    friend void PrintTo(const BannerCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class PrivacyBanner : public Privacy, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(PrivacyBanner, IsHiddenFromLevelFourOn) {
    GameModel::SetLevel(GetParam().level);
    load();
    frames(1);
    EXPECT_EQ(active(policy->_UIBanner), GetParam().banner);
    // Opening and closing the screen brings the banner back at any level, even 4 and 22 where it
    // started hidden.
    policy->ActivatePolicyGUI();
    policy->ClosePolicyGUI();
    EXPECT_TRUE(active(policy->_UIBanner)) << "back once the screen was closed";
}

// 3 and 4 sit on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Levels, PrivacyBanner,
                         ::testing::Values(BannerCase{1, true}, BannerCase{3, true},
                                           BannerCase{4, false}, BannerCase{22, false}));

TEST_F(Privacy, NoConsentIsPassedOnBeforeTheStartConsentIsAccepted) {
    load();
    frames(20);
    ASSERT_TRUE(active(policy->_startPolicy));
    EXPECT_EQ(tracking(), trackingCalls(false)) << "a fresh device has consented to nothing";
    EXPECT_FALSE(policy->_optOutToggle->isOn) << "the player has not opted out either";

    platform.trace().clear();
    policy->_startPolicyToggle->setIsOn(true);
    EXPECT_TRUE(tracking().empty()) << "ticking alone is not accepting";
    ASSERT_TRUE(policy->_acceptStartPolicyButton->click());
    EXPECT_EQ(tracking(), trackingCalls(true)) << "told at once on acceptance";

    platform.trace().clear();
    load();
    frames(1);
    EXPECT_EQ(tracking(), trackingCalls(true)) << "and on every later start";
}

// Consent alone is not enough: tracking is on only with the start consent given and no opt-out.
// Here the opt-out comes first, so accepting sends the off settings.
TEST_F(Privacy, AcceptingAfterOptingOutKeepsTrackingOff) {
    load();
    frames(20);
    policy->_optOutToggle->setIsOn(true);
    platform.trace().clear();
    policy->_startPolicyToggle->setIsOn(true);
    ASSERT_TRUE(policy->_acceptStartPolicyButton->click());
    EXPECT_EQ(tracking(), trackingCalls(false));
    EXPECT_TRUE(policy->_optOutToggle->isOn);
}

TEST_F(Privacy, TrackingIsOnByDefaultOnceConsented) {
    world.prefs().setInt("AGREED_START_POLICY", 1);
    load();
    frames(1);
    EXPECT_EQ(tracking(), trackingCalls(true));
    EXPECT_FALSE(policy->_optOutToggle->isOn);
}

TEST_F(Privacy, OptingOutSwitchesEveryServiceOffAndSurvivesARestart) {
    world.prefs().setInt("AGREED_START_POLICY", 1);
    load();
    frames(1);
    platform.trace().clear();
    policy->_optOutToggle->setIsOn(true);  // the player's click
    EXPECT_EQ(world.prefs().getInt("OPT_OUT_TOGGLE"), 1);
    EXPECT_EQ(tracking(), trackingCalls(false));

    platform.trace().clear();
    load();
    frames(1);
    EXPECT_TRUE(policy->_optOutToggle->isOn);
    // Restoring the toggle from the stored 1 must not send the settings a second time; eight calls
    // would fail the comparison.
    EXPECT_EQ(tracking(), trackingCalls(false)) << "four off settings, once";

    platform.trace().clear();
    policy->_optOutToggle->setIsOn(false);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(world.prefs().getInt("OPT_OUT_TOGGLE", -1), 0);
    EXPECT_EQ(tracking(), trackingCalls(true));
}

TEST_F(Privacy, AFailingServiceDoesNotKeepTheOthersFromTheSetting) {
    platform.flurry().setFailing(true);
    world.prefs().setInt("OPT_OUT_TOGGLE", 1);
    load();
    frames(1);
    auto expected = trackingCalls(false);
    // Flurry is the first entry; its failing call is expected to leave no record, while the other
    // three still arrive.
    expected.erase(expected.begin());
    EXPECT_EQ(tracking(), expected);
}

TEST_F(Privacy, AnEditorRunTouchesNeitherTheToggleNorTheServices) {
    // Set before the load, so the start logic already sees an editor run; the stored opt-out of 1
    // must then leave the toggle off.
    platform.setEditor(true);
    world.prefs().setInt("OPT_OUT_TOGGLE", 1);
    load();
    frames(1);
    EXPECT_TRUE(tracking().empty());
    EXPECT_FALSE(policy->_optOutToggle->isOn);
}

TEST_F(Privacy, AScreenWithoutTheStartPanelStillAppliesTracking) {
    load("PlatformPrivacyNoPanel");
    frames(60);
    EXPECT_EQ(tracking(), trackingCalls(false)) << "nothing was accepted on this device";
    EXPECT_FALSE(policy->IsPolicyActive());
    EXPECT_TRUE(errors().empty());

    platform.trace().clear();
    world.prefs().setInt("AGREED_START_POLICY", 1);
    load("PlatformPrivacyNoPanel");
    frames(1);
    EXPECT_EQ(tracking(), trackingCalls(true));
}

TEST_F(Privacy, ThePolicyScreenOpensAndCloses) {
    GameModel::SetLevel(1);
    load();
    frames(1);
    // Switched off first to show that opening the screen also reactivates the component's own
    // object.
    policy->gameObject().setActive(false);
    policy->ActivatePolicyGUI();
    EXPECT_TRUE(policy->gameObject().activeSelf());
    EXPECT_TRUE(policy->IsUIActive());
    EXPECT_TRUE(active(policy->_mainText));
    EXPECT_FALSE(active(policy->_policyLinks));
    EXPECT_FALSE(active(policy->_UIBanner));
    EXPECT_EQ(tracked(), std::vector<std::string>{"ActivatePolicyGUI"});

    policy->ClosePolicyGUI();
    EXPECT_FALSE(policy->IsUIActive());
    EXPECT_TRUE(active(policy->_UIBanner));
    policy->ClosePolicyBannerGUI();
    EXPECT_FALSE(active(policy->_UIBanner));
}

TEST_F(Privacy, AgreeingStoresAndLeadsToTheBattle) {
    load();
    frames(1);
    // Called by name, so the operation must be registered under it. AGREED_POLICY is a separate
    // key from the start consent.
    world.callOperation(policy->gameObject(), "AgreePolicy");
    EXPECT_EQ(world.prefs().getInt("AGREED_POLICY"), 1);
    frames(1);  // the test data has no battle scene: the request shows in the log
    EXPECT_TRUE(logged("\"Game\""));
    world.callOperation(policy->gameObject(), "AgreePolicyReset");
    EXPECT_EQ(world.prefs().getInt("AGREED_POLICY", -1), 0);
}

TEST_F(Privacy, OptOutQuitReportsThenQuits) {
    load();
    frames(1);
    policy->OnButtonOptOutQuit();
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(tracked(), std::vector<std::string>{"OnButtonOptOutQuit"});
}

// The operation to call and the settings member holding its address. Using a member pointer lets
// the test compare with the configured value instead of repeating it.
struct LinkCase {
    const char* op;
    std::string PlatformSettings::*url;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.op; }
};

class PrivacyLinks : public Privacy, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PrivacyLinks, OpenTheirConfiguredPage) {
    load();
    frames(1);
    ASSERT_TRUE(world.callOperation(policy->gameObject(), GetParam().op));
    const auto& opened = world.system<Application>().openedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], platform.settings().*GetParam().url);
    // Without this, an unset address would match itself and pass.
    EXPECT_FALSE(opened[0].empty());
}

// The operation name doubles as the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, PrivacyLinks,
    ::testing::Values(
        LinkCase{"OnButtonLinks", &PlatformSettings::privacyPolicyUrl},
        LinkCase{"ButtonGooglePrivacyPolicy", &PlatformSettings::googlePrivacyPolicyUrl},
        LinkCase{"ButtonChartboostPrivacyPolicy", &PlatformSettings::chartboostPrivacyPolicyUrl},
        LinkCase{"ButtonVunglePrivacyPolicy", &PlatformSettings::vunglePrivacyPolicyUrl},
        LinkCase{"ButtonApplovinPrivacyPolicy", &PlatformSettings::applovinPrivacyPolicyUrl},
        LinkCase{"ButtonFlurryPrivacyPolicy", &PlatformSettings::flurryOptOutUrl},
        LinkCase{"ButtonOrvanAdsPrivacyPolicy", &PlatformSettings::orvanAdsPrivacyPolicyUrl}),
    [](const auto& info) { return std::string(info.param.op); });

TEST_F(Privacy, AnErasedStoreBringsThePanelBackAndTrackingOnOnceAccepted) {
    world.prefs().setInt("AGREED_START_POLICY", 1);
    world.prefs().setInt("OPT_OUT_TOGGLE", 1);
    // Wipes both choices, so accepting afterwards turns tracking on; a surviving opt-out would
    // have kept it off.
    world.prefs().deleteAll();
    load();
    frames(20);
    EXPECT_TRUE(active(policy->_startPolicy));
    EXPECT_FALSE(policy->_optOutToggle->isOn);
    EXPECT_EQ(tracking(), trackingCalls(false)) << "the erased consent is not assumed";
    platform.trace().clear();
    policy->_startPolicyToggle->setIsOn(true);
    ASSERT_TRUE(policy->_acceptStartPolicyButton->click());
    EXPECT_EQ(tracking(), trackingCalls(true));
}

}  // namespace
}  // namespace sl::test
