/*
 * Applies, shows and stores the settings behind the in-game menu. At start awake makes sure stored
 * values exist, then applyStored carries them from the preferences to the camera, lighting, audio
 * and shadows and onto the widgets. After that the change handlers take each widget move to the
 * live state and the store together. Outside multiplayer, opening the menu stops time and the
 * camera and closing it starts them again; loading a scene from the menu also resets the time
 * scale.
 */
#include "campaign/Settings.h"

#include <cmath>

#include "engine/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/RenderSettingsSystem.h"
#include "engine/World.h"
#include "presentation/CamController.h"
#include "presentation/GameSounds.h"
#include "presentation/Inertia.h"

namespace sl {

namespace {

void show(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get())
        o->setActive(shown);
}

Dropdown* dropdownOf(const ObjectRef& object) {
    GameObject* o = object.get();
    return o ? o->getComponent<Dropdown>() : nullptr;
}

// Uses the setter without notification, so that showing a stored value does not come back through
// the change handlers.
void display(const Ref<Slider>& slider, float value) {
    if (Slider* s = slider.get())
        s->setValueWithoutNotify(value);
}

void display(const ObjectRef& dropdown, int index) {
    if (Dropdown* d = dropdownOf(dropdown))
        d->setValueWithoutNotify(index);
}

// A scene may lack the slider; the caller's value, here the live engine or camera state, is used
// then.
float valueOf(const Ref<Slider>& slider, float otherwise) {
    const Slider* s = slider.get();
    return s ? s->value : otherwise;
}

// Gives index 0, 1 or 2 for one, two or four bones. Any other setting gives -1, and
// WriteDefaultSettings then leaves the key unwritten.
int blendWeightsIndex(SkinWeights weights) {
    switch (weights) {
        case SkinWeights::OneBone:
            return 0;
        case SkinWeights::TwoBones:
            return 1;
        case SkinWeights::FourBones:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

QualitySettings& Settings::quality() {
    return world().system<RenderSettingsSystem>().quality();
}

Preferences& Settings::prefs() {
    return world().prefs();
}

void Settings::awake() {
    show(_greyLoading, false);
    settingsMenuStatic = _settingsMenu;
    // Switched on before the hiding at the end, so a panel or menu that is also in this list still
    // ends up hidden.
    for (const ObjectRef& object : _allUIToActovate)
        show(object, true);
    // A missing key reads as 0, so a camera speed of 0 marks a store that was never filled. The
    // defaults must be written before applyStored, which reads the keys without giving a fallback.
    if (deleteSavedPrefs)
        DeleteSavedPrefs();
    else if (prefs().getFloat("camMoveSpeed", 0.0f) == 0.0f)
        WriteDefaultSettings();
    applyStored();
    show(musicPanel, false);
    show(lightingPanel, false);
    show(cameraPanel, false);
    show(_settingsMenu, false);
}

void Settings::applyStored() {
    Preferences& p = prefs();
    CamController::movespeed = p.getFloat("camMoveSpeed");
    display(camMoveSpeedSlider, CamController::movespeed);
    CamController::zoomSpeed = p.getFloat("camZoomSpeed");
    display(camZoomSpeedSlider, CamController::zoomSpeed);
    CamController::mouseSensitivity = p.getFloat("camMouseSensitivity");
    display(camMouseSensitivitySlider, CamController::mouseSensitivity);
    CamController::clampAngle = p.getFloat("camClampAngle");
    display(camClampAngleSlider, CamController::clampAngle);

    const float v = p.getFloat("ambientLight");
    // One stored number serves as red, green and blue, so the ambient light is a shade of grey.
    world().system<RenderSettingsSystem>().settings().ambientLight = Color(v, v, v, 1);
    display(brightnessSlider, v);

    const float volume = p.getFloat("volume");
    world().system<AudioSystem>().setMasterVolume(volume);
    display(volumeSlider, volume);

    QualitySettings& q = quality();
    q.shadowDistance = static_cast<float>(p.getInt("shadowDistance"));
    display(shadowDistanceSlider, q.shadowDistance);
    const int cascades = p.getInt("shadowCascades");
    // The dropdown index is half the cascade count: index 2 sets 4 cascades, and
    // WriteDefaultSettings turns 4 back into 2.
    q.shadowCascades = cascades * 2;
    display(shadowCascadesDropdown, cascades);
    const int projection = p.getInt("shadowProjection");
    if (projection == 0)
        q.shadowProjection = ShadowProjection::CloseFit;
    else if (projection == 1)
        q.shadowProjection = ShadowProjection::StableFit;
    display(shadowProjectionDropdown, projection);
}

void Settings::DeleteSavedPrefs() {
    // This clears the whole store, not just the settings, so campaign progress kept in the same
    // preferences goes too. The defaults follow at once so that applyStored finds its keys.
    prefs().deleteAll();
    WriteDefaultSettings();
}

// Takes the value of each slider the scene has and the live state for the rest. It only writes to
// the store; awake calls applyStored afterwards to put the values into effect.
void Settings::WriteDefaultSettings() {
    Preferences& p = prefs();
    const QualitySettings& q = quality();
    p.setInt("QualityLevel", q.qualityLevel);
    p.setInt("AntiAliasing", q.antiAliasing);
    p.setInt("Vsync", q.vSyncCount);
    p.setInt("textureQuality", q.masterTextureLimit);
    p.setFloat("ambientLight",
               valueOf(brightnessSlider,
                       world().system<RenderSettingsSystem>().settings().ambientLight.r));
    p.setFloat("volume", valueOf(volumeSlider, world().system<AudioSystem>().masterVolume()));
    p.setInt("shadowDistance",
             static_cast<int>(std::trunc(valueOf(shadowDistanceSlider, q.shadowDistance))));
    p.setInt("shadowCascades", q.shadowCascades / 2);
    p.setFloat("camMoveSpeed", valueOf(camMoveSpeedSlider, CamController::movespeed));
    p.setFloat("camZoomSpeed", valueOf(camZoomSpeedSlider, CamController::zoomSpeed));
    p.setFloat("camMouseSensitivity",
               valueOf(camMouseSensitivitySlider, CamController::mouseSensitivity));
    p.setFloat("camClampAngle", valueOf(camClampAngleSlider, CamController::clampAngle));
    if (const int weights = blendWeightsIndex(q.blendWeights); weights >= 0)
        p.setInt("blendWeights", weights);
    p.setInt("anisotropicFiltering", static_cast<int>(q.anisotropicFiltering));
    p.setInt("shadowProjection", static_cast<int>(q.shadowProjection));
}

void Settings::playButtonSound() {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlayButtonSound();
}

void Settings::setTimeAndCamera(bool running) {
    world().time().timeScale = running ? 1.0f : 0.0f;
    if (Inertia* camera = Inertia::Instance.get())
        camera->setEnabled(running);
}

// A multiplayer game keeps running behind the menu, so neither time nor the camera is touched
// there.
void Settings::openSettingsMenu() {
    if (!multiplayer)
        setTimeAndCamera(false);
    playButtonSound();
    show(_settingsMenu, true);
}

void Settings::closeSettingsMenu() {
    playButtonSound();
    if (!multiplayer)
        setTimeAndCamera(true);
    show(_settingsMenu, false);
}

// Pages are matched by address, not by content, so the argument must be one of the four members
// itself. A copy would match none of them and hide all four.
void Settings::showPage(const ObjectRef& page) {
    for (const ObjectRef* each : {&generalPanel, &musicPanel, &lightingPanel, &cameraPanel})
        show(*each, each == &page);
}

void Settings::GeneralPanelActive() {
    showPage(generalPanel);
}

void Settings::MusicPanelActive() {
    showPage(musicPanel);
}

void Settings::LightningPanelActive() {
    showPage(lightingPanel);
}

void Settings::CameraPanelActive() {
    showPage(cameraPanel);
}

void Settings::ButtonBackToMap() {
    playButtonSound();
    show(_greyLoading, true);
    LoadMapScreen();
}

void Settings::ButtonRestart() {
    playButtonSound();
    show(_greyLoading, true);
    ReloadGame();
}

void Settings::LoadMapScreen() {
    // A scene change must not leave the next scene paused by the open menu.
    world().time().timeScale = 1;
    world().loadScene("Map");
}

void Settings::ReloadGame() {
    // The open menu may have set the scale to 0, so it is reset here as it is for the map.
    world().time().timeScale = 1;
    // The battle the menu is in starts over: the castle battle keeps its mission.
    const std::string scene = world().sceneName().empty() ? "Game" : world().sceneName();
    world().loadScene(scene);
}

void Settings::OnBrightnessChanged(float value) {
    world().system<RenderSettingsSystem>().settings().ambientLight = Color(value, value, value, 1);
    prefs().setFloat("ambientLight", value);
}

void Settings::OnVolumeChanged(float value) {
    world().system<AudioSystem>().setMasterVolume(value);
    // The volume is read back so that the store keeps what the audio system holds, even if that
    // differs from the number passed in.
    prefs().setFloat("volume", world().system<AudioSystem>().masterVolume());
}

void Settings::OnShadowDistanceChanged(float value) {
    // The fraction is dropped for both the live setting and the store: 49.9 becomes 49 in each, so
    // the next start brings back the same distance.
    const int metres = static_cast<int>(std::trunc(value));
    quality().shadowDistance = static_cast<float>(metres);
    prefs().setInt("shadowDistance", metres);
}

void Settings::OnShadowCascadesChanged(int index) {
    quality().shadowCascades = index * 2;
    prefs().setInt("shadowCascades", index);
}

void Settings::OnShadowProjectionChanged(int index) {
    // An index other than 0 or 1 changes neither the live setting nor the store.
    if (index != 0 && index != 1)
        return;
    quality().shadowProjection =
        index == 0 ? ShadowProjection::CloseFit : ShadowProjection::StableFit;
    prefs().setInt("shadowProjection", index);
}

void Settings::OnCameraChanged() {
    // The members are references, so writing to value changes the CamController variable itself.
    struct Camera {
        const Ref<Slider>& slider;
        float& value;
        const char* key;
    };
    // One handler serves the four camera sliders: a move of one applies and stores them all,
    // skipping those the scene lacks.
    for (const Camera& c :
         {Camera{camMoveSpeedSlider, CamController::movespeed, "camMoveSpeed"},
          Camera{camZoomSpeedSlider, CamController::zoomSpeed, "camZoomSpeed"},
          Camera{camMouseSensitivitySlider, CamController::mouseSensitivity, "camMouseSensitivity"},
          Camera{camClampAngleSlider, CamController::clampAngle, "camClampAngle"}}) {
        if (const Slider* s = c.slider.get()) {
            c.value = s->value;
            prefs().setFloat(c.key, s->value);
        }
    }
}

}  // namespace sl
