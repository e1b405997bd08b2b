/*
 * Turns two stored integers, the start consent and the opt-out, into one tracking switch for four
 * SDKs, and opens and closes the policy panels. On start the stored state is applied, and the
 * start panel is scheduled if consent is still 0. The accept button and the opt-out toggle first
 * store their value and then call RefreshToggleTracking, which reads both values back, so the
 * world's preferences are the shared state. The policy window and the link buttons leave tracking
 * alone.
 */
#include "platform/PrivacyPolicy.h"

#include <exception>
#include <string>

#include "engine/Application.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "platform/AnalyticsIntegration.h"
#include "platform/PlatformServices.h"

namespace sl {

namespace {

// A reference that resolves to nothing is skipped, so a scene may lack some of the panels.
void show(const ObjectRef& object, bool active) {
    if (GameObject* o = object.get())
        o->setActive(active);
}

// With no current world this gives 0, the same as a key never stored: not agreed and not opted
// out.
int storedInt(const char* key) {
    World* world = World::current();
    return world ? world->prefs().getInt(key, 0) : 0;
}

// With no current world the value is dropped.
void storeInt(const char* key, int value) {
    if (World* world = World::current())
        world->prefs().setInt(key, value);
}

// An SDK switch that fails must not keep the others from being applied.
template <class Call>
void guardedSdkCall(World& world, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        world.log().debug(std::string("tracking switch failed: ") + e.what());
    }
}

}  // namespace

int PrivacyPolicy::AgreedStartPolicy() {
    return storedInt(AGREED_START_POLICY);
}

void PrivacyPolicy::SetAgreedStartPolicy(int value) {
    storeInt(AGREED_START_POLICY, value);
}

// Kept apart from the start consent: RefreshToggleTracking does not look at this value.
void PrivacyPolicy::SetAgreedPolicy(int value) {
    storeInt(AGREED_POLICY, value);
}

int PrivacyPolicy::OptOut() {
    return storedInt(OPT_OUT_TOGGLE);
}

void PrivacyPolicy::SetOptOut(int value) {
    storeInt(OPT_OUT_TOGGLE, value);
}

void PrivacyPolicy::awake() {
    Instance = this;
}

void PrivacyPolicy::start() {
    show(_startPolicy, false);
    show(_UI, false);
    show(_mainText, true);
    show(_policyLinks, false);
    // At level 3 the banner stays as the scene has it; from level 4 it is hidden.
    if (GameModel::Level() >= 4)
        show(_UIBanner, false);
    // The panel is opened by method name, so renaming ActivateStartPolicy means changing this
    // string too.
    if (AgreedStartPolicy() == 0)
        invoke("ActivateStartPolicy", kStartPolicyDelay);
    RefreshToggleTracking();
}

void PrivacyPolicy::onDestroy() {
    // If another instance has already taken over in awake(), destroying this one must not clear
    // it.
    if (Instance == this)
        Instance = nullptr;
}

void PrivacyPolicy::ActivateStartPolicy() {
    show(_startPolicy, true);
    UpdateStartPolicyUI();
}

void PrivacyPolicy::UpdateStartPolicyUI() {
    // A screen without the start panel has no box either: nothing is ticked.
    const Toggle* box = _startPolicyToggle.get();
    // An unticked or missing box shows arrow A, disables the accept button and dims it to
    // kUncheckedAlpha.
    const bool ticked = box && box->isOn;
    show(_startPolicyArrowA, !ticked);
    show(_startPolicyArrowB, ticked);
    if (Button* accept = _acceptStartPolicyButton.get())
        accept->setInteractable(ticked);
    if (CanvasGroup* group = _acceptStartPolicyButtonCanvasGroup.get())
        group->alpha = ticked ? 1.0f : kUncheckedAlpha;
}

void PrivacyPolicy::OnClickAcceptStartPolicy() {
    // Must precede RefreshToggleTracking, which reads the consent back: with opt-out 0, the stored
    // 1 turns tracking on.
    SetAgreedStartPolicy(1);
    AnalyticsIntegration::LogEvent("OnClickAcceptStartPolicy");
    show(_startPolicy, false);
    // The services were told "not consented" until now: they hear the player's choice at once.
    RefreshToggleTracking();
}

void PrivacyPolicy::OnToggleTrackingOptOut() {
    const Toggle* toggle = _optOutToggle.get();
    // A missing toggle stores 0, that is, not opted out.
    SetOptOut(toggle && toggle->isOn ? 1 : 0);
    RefreshToggleTracking();
}

void PrivacyPolicy::RefreshToggleTracking() {
    if (Application::isEditor() || PlatformServices::of(world()).editor())
        return;
    // The toggle only mirrors the stored state: setting it must not count as the player's change.
    // Consent that was never given is never passed on: until the start consent is accepted the
    // services hear "not consented", whatever the toggle says.
    if (OptOut() == 0) {
        if (Toggle* toggle = _optOutToggle.get())
            toggle->setIsOn(false, false);
        // With opt-out 0, consent 0 passes false and consent 1 passes true; a value other than 1
        // also counts as not given.
        SetTracking(AgreedStartPolicy() == 1);
    } else {
        SetTracking(false);
        if (Toggle* toggle = _optOutToggle.get())
            toggle->setIsOn(true, false);
    }
}

// The switches differ in sense: two take permission, two take a restriction. For doTrack false,
// Flurry gets false, AppLovin the text "false", and the other two get true. Each call has its own
// guard, so one that throws does not skip the next.
void PrivacyPolicy::SetTracking(bool doTrack) {
    World& w = world();
    PlatformServices& services = PlatformServices::of(w);
    guardedSdkCall(w, [&] { services.flurry().setLogEvents(doTrack); });
    guardedSdkCall(w, [&] { services.orvanAnalytics().setLimitUserTracking(!doTrack); });
    guardedSdkCall(w, [&] { services.chartboost().restrictDataCollection(!doTrack); });
    guardedSdkCall(w, [&] { services.appLovin().setUserConsent(doTrack ? "true" : "false"); });
}

void PrivacyPolicy::ActivatePolicyGUI() {
    gameObject().setActive(true);
    show(_UI, true);
    show(_mainText, true);
    show(_policyLinks, false);
    show(_UIBanner, false);
    AnalyticsIntegration::LogEvent("ActivatePolicyGUI");
}

void PrivacyPolicy::ClosePolicyGUI() {
    show(_UI, false);
    // Brings back the banner that ActivatePolicyGUI hid.
    show(_UIBanner, true);
}

void PrivacyPolicy::ClosePolicyBannerGUI() {
    show(_UIBanner, false);
}

void PrivacyPolicy::AgreePolicy() {
    SetAgreedPolicy(1);
    world().loadScene("Game");
}

void PrivacyPolicy::AgreePolicyReset() {
    SetAgreedPolicy(0);
}

void PrivacyPolicy::OnButtonOptOutQuit() {
    AnalyticsIntegration::LogEvent("OnButtonOptOutQuit");
    Application::quit(world());
}

void PrivacyPolicy::openLink(const std::string& url) {
    Application::openURL(world(), url);
}

void PrivacyPolicy::OnButtonLinks() {
    openLink(PlatformServices::of(world()).settings().privacyPolicyUrl);
}

void PrivacyPolicy::ButtonGooglePrivacyPolicy() {
    openLink(PlatformServices::of(world()).settings().googlePrivacyPolicyUrl);
}

void PrivacyPolicy::ButtonChartboostPrivacyPolicy() {
    openLink(PlatformServices::of(world()).settings().chartboostPrivacyPolicyUrl);
}

void PrivacyPolicy::ButtonVunglePrivacyPolicy() {
    openLink(PlatformServices::of(world()).settings().vunglePrivacyPolicyUrl);
}

void PrivacyPolicy::ButtonApplovinPrivacyPolicy() {
    openLink(PlatformServices::of(world()).settings().applovinPrivacyPolicyUrl);
}

void PrivacyPolicy::ButtonFlurryPrivacyPolicy() {
    openLink(PlatformServices::of(world()).settings().flurryOptOutUrl);
}

void PrivacyPolicy::ButtonOrvanAdsPrivacyPolicy() {
    openLink(PlatformServices::of(world()).settings().orvanAdsPrivacyPolicyUrl);
}

bool PrivacyPolicy::IsUIActive() const {
    const GameObject* ui = _UI.get();
    return ui && ui->activeSelf();
}

// True while either the policy window or the start panel is active; a missing panel counts as
// closed.
bool PrivacyPolicy::IsPolicyActive() const {
    const GameObject* panel = _startPolicy.get();
    return IsUIActive() || (panel && panel->activeSelf());
}

}  // namespace sl
