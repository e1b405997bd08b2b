/*
 * Declares the privacy behaviour as the engine reaches it: scene references and button handlers
 * are public and bound by name in reflect(), while the stored flags and the SDK switching stay
 * private. A button calls a bound operation, which changes the preferences, the panels or both.
 * The stored choices outlive the component, since it reads them back from the preferences and
 * keeps no copy in a field.
 */
#pragma once

#include <string>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Toggle.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// The privacy screen: a start-consent panel on a device that never accepted, the policy screen
// with its links, and the tracking opt-out, applied to every ad and analytics SDK at each start
// and each change of the toggle. Tracking is on unless the player opted out.
class PrivacyPolicy : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        bool TempAgreedPolicy = false;
        // Set by awake() to the latest instance and back to null when that one is destroyed. It
        // does not own the component.
        PrivacyPolicy* Instance = nullptr;
    };
    static constexpr const char* kTypeName = "PrivacyPolicy";
    // The strings are the names by which fields and operations are reached from outside, so a
    // member can be renamed freely as long as its string stays the same.
    static void reflect(TypeBuilder<PrivacyPolicy>& t) {
        t.field("_mainText", &PrivacyPolicy::_mainText)
            .field("_policyLinks", &PrivacyPolicy::_policyLinks)
            .field("_UI", &PrivacyPolicy::_UI)
            .field("_UIBanner", &PrivacyPolicy::_UIBanner)
            .field("_startPolicy", &PrivacyPolicy::_startPolicy)
            .field("_startPolicyArrowA", &PrivacyPolicy::_startPolicyArrowA)
            .field("_startPolicyArrowB", &PrivacyPolicy::_startPolicyArrowB)
            .field("_startPolicyToggle", &PrivacyPolicy::_startPolicyToggle)
            .field("_acceptStartPolicyButton", &PrivacyPolicy::_acceptStartPolicyButton)
            .field("_optOutToggle", &PrivacyPolicy::_optOutToggle)
            .field("_acceptStartPolicyButtonCanvasGroup",
                   &PrivacyPolicy::_acceptStartPolicyButtonCanvasGroup);
        // ActivateStartPolicy is bound although it is private, because start() schedules it by
        // name. AgreePolicyReset is static, so it is bound through a small member function.
        t.op("OnToggleTrackingOptOut", &PrivacyPolicy::OnToggleTrackingOptOut)
            .op("UpdateStartPolicyUI", &PrivacyPolicy::UpdateStartPolicyUI)
            .op("OnClickAcceptStartPolicy", &PrivacyPolicy::OnClickAcceptStartPolicy)
            .op("AgreePolicy", &PrivacyPolicy::AgreePolicy)
            .op("AgreePolicyReset", &PrivacyPolicy::agreePolicyResetBinding)
            .op("ActivatePolicyGUI", &PrivacyPolicy::ActivatePolicyGUI)
            .op("ClosePolicyGUI", &PrivacyPolicy::ClosePolicyGUI)
            .op("ClosePolicyBannerGUI", &PrivacyPolicy::ClosePolicyBannerGUI)
            .op("OnButtonOptOutQuit", &PrivacyPolicy::OnButtonOptOutQuit)
            .op("OnButtonLinks", &PrivacyPolicy::OnButtonLinks)
            .op("ButtonGooglePrivacyPolicy", &PrivacyPolicy::ButtonGooglePrivacyPolicy)
            .op("ButtonChartboostPrivacyPolicy", &PrivacyPolicy::ButtonChartboostPrivacyPolicy)
            .op("ButtonVunglePrivacyPolicy", &PrivacyPolicy::ButtonVunglePrivacyPolicy)
            .op("ButtonApplovinPrivacyPolicy", &PrivacyPolicy::ButtonApplovinPrivacyPolicy)
            .op("ButtonFlurryPrivacyPolicy", &PrivacyPolicy::ButtonFlurryPrivacyPolicy)
            .op("ButtonOrvanAdsPrivacyPolicy", &PrivacyPolicy::ButtonOrvanAdsPrivacyPolicy)
            .op("ActivateStartPolicy", &PrivacyPolicy::ActivateStartPolicy);
    }

    // Preference keys. Changing one of these texts orphans what devices have already stored: a
    // player who opted out would read as 0 and be tracked again.
    static constexpr const char* AGREED_START_POLICY = "AGREED_START_POLICY";
    static constexpr const char* AGREED_POLICY = "AGREED_POLICY";
    static constexpr const char* OPT_OUT_TOGGLE = "OPT_OUT_TOGGLE";
    // The wait between start() and the appearance of the consent panel.
    static constexpr float kStartPolicyDelay = 0.2f;
    // Alpha of the accept button's group while the box is unticked; ticked, it is 1.
    static constexpr float kUncheckedAlpha = 0.3f;

    // Shown at start and at each opening of the policy screen.
    ObjectRef _mainText;
    // Hidden at start and again at each opening of the policy screen.
    ObjectRef _policyLinks;
    // The policy screen itself, hidden at start; IsUIActive() reports on this object.
    ObjectRef _UI;
    // Hidden while the policy screen opens and shown when it closes. From level 4 on, start()
    // hides it too.
    ObjectRef _UIBanner;
    ObjectRef _startPolicy;  // may be absent
    // These read like ordinary statics but stand for the State members of the same name, so each
    // world has its own value.
    static constexpr auto TempAgreedPolicy = worldValue<&State::TempAgreedPolicy>;
    static constexpr auto Instance = worldValue<&State::Instance>;
    ObjectRef _startPolicyArrowA;                          // may be absent
    ObjectRef _startPolicyArrowB;                          // may be absent
    // Its state alone decides whether the player can press accept.
    Ref<Toggle> _startPolicyToggle;                        // absent with the start panel
    Ref<Button> _acceptStartPolicyButton;                  // may be absent
    // On means opted out. The stored preference is the authority, and RefreshToggleTracking() sets
    // the toggle to match it.
    Ref<Toggle> _optOutToggle;                             // may be absent
    Ref<CanvasGroup> _acceptStartPolicyButtonCanvasGroup;  // absent with the start panel

    // Stores the toggle's state as 0 or 1, then applies it to the SDKs.
    void OnToggleTrackingOptOut();
    // Has to run after each change of the consent box, or the arrows and the accept button show
    // the old state.
    void UpdateStartPolicyUI();
    void OnClickAcceptStartPolicy();
    // Records the agreement and loads the "Game" scene.
    void AgreePolicy();
    // Puts the stored agreement back to 0 and leaves the panels and the start consent alone.
    static void AgreePolicyReset();
    void ActivatePolicyGUI();
    void ClosePolicyGUI();
    void ClosePolicyBannerGUI();
    void OnButtonOptOutQuit();
    // This and the Button... methods each open one address from the platform settings through
    // openLink().
    void OnButtonLinks();
    void ButtonGooglePrivacyPolicy();
    void ButtonChartboostPrivacyPolicy();
    void ButtonVunglePrivacyPolicy();
    void ButtonApplovinPrivacyPolicy();
    void ButtonFlurryPrivacyPolicy();
    void ButtonOrvanAdsPrivacyPolicy();

    bool IsUIActive() const;
    bool IsPolicyActive() const;

    // Publishes this component as Instance before start() sets up the panels.
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // Being static, these five use the current world's preferences and not those of a particular
    // component's world.
    static int AgreedStartPolicy();
    static void SetAgreedStartPolicy(int value);
    static void SetAgreedPolicy(int value);
    static int OptOut();
    static void SetOptOut(int value);

    void ActivateStartPolicy();
    // Brings the toggle and the SDKs in line with the stored choice, without reporting the toggle
    // as changed by the player.
    void RefreshToggleTracking();
    void SetTracking(bool doTrack);
    void agreePolicyResetBinding() { AgreePolicyReset(); }
    void openLink(const std::string& url);
};

}  // namespace sl
