/*
 * Declares the component behind the in-game settings menu, with the widgets and panels it works on
 * and the handlers they call. The reflect function publishes the fields and the public operations
 * under string names. The component keeps no copy of a setting: values live in the preferences, in
 * the engine and camera state, and in the widgets, and the private helpers move them between
 * these. The defaults must be in the store before the stored settings are applied, an order that
 * awake keeps.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Dropdown.h"
#include "engine/ObjectRef.h"
#include "engine/Slider.h"
#include "engine/TypeRegistry.h"
#include "model/SettingsShared.h"

namespace sl {

// Forward declarations are enough here, since the class only returns references to these two
// types.
class Preferences;
struct QualitySettings;

// The in-game settings menu: four tabs, the way back to the map and a restart. At start it
// applies the stored settings (camera speeds, ambient brightness, master volume, shadows); on the
// first start on a device it stores the scene's widget values and the engine's graphics settings
// as the defaults. A widget the player moves applies and stores its setting at once.
class Settings : public Behaviour, public SettingsShared {
public:
    static constexpr const char* kTypeName = "Settings";
    // The names are written out by hand, so renaming a member leaves its published name unchanged
    // until the string is edited too.
    static void reflect(TypeBuilder<Settings>& t) {
        t.field("multiplayer", &Settings::multiplayer)
            .field("deleteSavedPrefs", &Settings::deleteSavedPrefs)
            .field("qualityDropdown", &Settings::qualityDropdown)
            .field("antiAliasingDropdown", &Settings::antiAliasingDropdown)
            .field("VsyncDropdown", &Settings::VsyncDropdown)
            .field("textureQualityDropdown", &Settings::textureQualityDropdown)
            .field("blendWeightsDropdown", &Settings::blendWeightsDropdown)
            .field("anisotropicFilteringDropdown", &Settings::anisotropicFilteringDropdown)
            .field("shadowCascadesDropdown", &Settings::shadowCascadesDropdown)
            .field("shadowProjectionDropdown", &Settings::shadowProjectionDropdown)
            .field("brightnessSlider", &Settings::brightnessSlider)
            .field("volumeSlider", &Settings::volumeSlider)
            .field("shadowDistanceSlider", &Settings::shadowDistanceSlider)
            .field("camMoveSpeedSlider", &Settings::camMoveSpeedSlider)
            .field("camZoomSpeedSlider", &Settings::camZoomSpeedSlider)
            .field("camMouseSensitivitySlider", &Settings::camMouseSensitivitySlider)
            .field("camClampAngleSlider", &Settings::camClampAngleSlider)
            .field("_settingsMenu", &Settings::_settingsMenu)
            .field("generalPanel", &Settings::generalPanel)
            .field("musicPanel", &Settings::musicPanel)
            .field("lightingPanel", &Settings::lightingPanel)
            .field("cameraPanel", &Settings::cameraPanel)
            .field("_allUIToActovate", &Settings::_allUIToActovate)
            .field("_greyLoading", &Settings::_greyLoading);
        // The helpers that load scenes are private and not published; buttons reach them through
        // ButtonBackToMap and ButtonRestart.
        t.op("openSettingsMenu", &Settings::openSettingsMenu)
            .op("closeSettingsMenu", &Settings::closeSettingsMenu)
            .op("GeneralPanelActive", &Settings::GeneralPanelActive)
            .op("MusicPanelActive", &Settings::MusicPanelActive)
            .op("LightningPanelActive", &Settings::LightningPanelActive)
            .op("CameraPanelActive", &Settings::CameraPanelActive)
            .op("ButtonBackToMap", &Settings::ButtonBackToMap)
            .op("ButtonRestart", &Settings::ButtonRestart)
            .op("SetQuality", &Settings::SetQuality)
            .op("OnBrightnessChanged", &Settings::OnBrightnessChanged)
            .op("OnVolumeChanged", &Settings::OnVolumeChanged)
            .op("OnShadowDistanceChanged", &Settings::OnShadowDistanceChanged)
            .op("OnShadowCascadesChanged", &Settings::OnShadowCascadesChanged)
            .op("OnShadowProjectionChanged", &Settings::OnShadowProjectionChanged)
            .op("OnCameraChanged", &Settings::OnCameraChanged);
    }

    // The fifteen stored settings, in the order the defaults are written.
    static constexpr const char* kKeys[] = {
        "QualityLevel",   "AntiAliasing",         "Vsync",
        "textureQuality", "ambientLight",         "volume",
        "shadowDistance", "shadowCascades",       "camMoveSpeed",
        "camZoomSpeed",   "camMouseSensitivity",  "camClampAngle",
        "blendWeights",   "anisotropicFiltering", "shadowProjection"};

    // When true, time and the camera keep running while the menu is open.
    bool multiplayer = false;
    // When true, awake empties the whole preferences store and writes the defaults again, whatever
    // was stored before.
    bool deleteSavedPrefs = false;
    ObjectRef qualityDropdown;
    ObjectRef antiAliasingDropdown;
    ObjectRef VsyncDropdown;
    ObjectRef textureQualityDropdown;
    ObjectRef blendWeightsDropdown;
    ObjectRef anisotropicFilteringDropdown;
    // This refers to the object, not the widget: the Dropdown component is looked up at each use,
    // and an object without one is skipped.
    ObjectRef shadowCascadesDropdown;
    ObjectRef shadowProjectionDropdown;
    // On a first start the slider's value in the scene becomes the stored default. With an empty
    // reference the live engine or camera value is stored instead.
    Ref<Slider> brightnessSlider;
    Ref<Slider> volumeSlider;
    Ref<Slider> shadowDistanceSlider;
    Ref<Slider> camMoveSpeedSlider;
    Ref<Slider> camZoomSpeedSlider;
    Ref<Slider> camMouseSensitivitySlider;
    Ref<Slider> camClampAngleSlider;
    // Handed to settingsMenuStatic by awake, which hides the menu as its last step.
    ObjectRef _settingsMenu;
    // The first of four pages, of which showPage leaves one on. The closing steps of awake hide
    // the other three but not this one, so the menu can open on it.
    ObjectRef generalPanel;
    ObjectRef musicPanel;
    ObjectRef lightingPanel;
    ObjectRef cameraPanel;
    // Objects that awake switches on, whatever state the scene has them in; empty references are
    // skipped.
    std::vector<ObjectRef> _allUIToActovate;
    // Hidden by awake, and shown when the player leaves for the map or restarts, before the scene
    // load is asked for.
    ObjectRef _greyLoading;

    // The settings window of the current scene; "open" means it is shown.

    void openSettingsMenu();
    void closeSettingsMenu();
    void GeneralPanelActive();
    void MusicPanelActive();
    void LightningPanelActive();
    void CameraPanelActive();
    void ButtonBackToMap();
    void ButtonRestart();
    void SetQuality(int qualityLevel) { (void)qualityLevel; }

    // What the widgets call when the player moves them.
    void OnBrightnessChanged(float value);
    void OnVolumeChanged(float value);
    void OnShadowDistanceChanged(float value);
    // The index counts pairs of cascades, so 0, 1 and 2 mean 0, 2 and 4.
    void OnShadowCascadesChanged(int index);
    void OnShadowProjectionChanged(int index);
    // Takes no value because it reads the camera sliders itself, whichever of them was moved.
    void OnCameraChanged();

    void awake() override;

private:
    void DeleteSavedPrefs();
    void WriteDefaultSettings();
    void LoadMapScreen();
    void ReloadGame();
    void applyStored();
    void showPage(const ObjectRef& page);
    void playButtonSound();
    // Does not look at multiplayer itself; the callers test that first.
    void setTimeAndCamera(bool running);
    QualitySettings& quality();
    Preferences& prefs();
};

}  // namespace sl
