/*
 * Checks how the settings menu moves values between sliders, preferences and the engine. On start
 * a missing or zero camera move speed makes it store the scene's values as defaults; otherwise the
 * stored values win, and in both cases they are applied to audio, lighting, shadows and camera.
 * The tests put values into the preferences or the scene, call start(), and look at all three
 * places. Other tests cover pausing, tabs, scene changes and the change handlers. Several targets
 * are static members, so the fixture resets them around each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "campaign/Settings.h"
#include "engine/AudioSystem.h"
#include "engine/RenderSettingsSystem.h"
#include "model/ModelFixture.h"
#include "presentation/CamController.h"
#include "presentation/Inertia.h"
#include "support/MakeConfigured.h"

namespace sl::test {
namespace {

// The settings menu with its sliders, drop-downs and pages, as a scene sets them.
class SettingsTest : public ModelTest {
protected:
    struct SliderSpec {
        Ref<Slider> Settings::*field;
        float sceneValue;
    };

    Settings* settings = nullptr;
    GameObject* menu = nullptr;
    // Filled by start() in the order general, music, lighting, camera; tests index it by that
    // order.
    std::vector<GameObject*> pages;
    GameObject* grey = nullptr;
    GameObject* hidden = nullptr;
    // Names of the scenes loaded, in order, as reported by the world's scene listener.
    std::vector<std::string> scenes;

    SettingsTest() {
        world.addSceneListener([this](const std::string& name) { scenes.push_back(name); });
        // These statics outlive a world, so values left by another test would hide a setting that
        // was not applied.
        CamController::movespeed = CamController::zoomSpeed = 0;
        CamController::mouseSensitivity = CamController::clampAngle = 0;
        Inertia::Instance.reset();
    }
    // Runs before the base fixture is torn down, so the statics let go of objects while their
    // world still exists.
    ~SettingsTest() override {
        CamController::movespeed = CamController::zoomSpeed = 0;
        CamController::mouseSensitivity = CamController::clampAngle = 0;
        Inertia::Instance.reset();
        Settings::settingsMenuStatic = ObjectRef();
    }

    Slider* slider(const std::string& name, float value, float max = 100) {
        Slider& s = world.createObject(name).addComponent<Slider>();
        s.maxValue = max;
        s.value = value;
        return &s;
    }

    // Returns the object and not the Dropdown component, because Settings holds its drop-downs as
    // object references. The options are labelled by index, from "0".
    ObjectRef dropdown(const std::string& name, int options) {
        GameObject& o = world.createObject(name);
        Dropdown& d = o.addComponent<Dropdown>();
        for (int i = 0; i < options; ++i)
            d.options.push_back(std::to_string(i));
        return ObjectRef(&o);
    }

    // Builds the whole menu and then the Settings component that refers to it. It appends to pages
    // but uses entries 0 to 3, so a test that calls it again must clear pages first, or the new
    // menu would get the pages of the old scene. A moveSpeed of 0 makes the scene look as if no
    // defaults had been stored.
    void start(bool deleteSaved = false, float moveSpeed = 12) {
        menu = &world.createObject("Settings menu");
        for (const char* name : {"General panel", "Music panel", "Lighting panel", "Camera panel"})
            pages.push_back(&world.createObject(name));
        grey = &world.createObject("Grey loading");
        hidden = &world.createObject("Settings button");
        // Starts inactive so that a test can see Settings switch it on.
        hidden->setActive(false);
        Slider* brightness = slider("Brightness", 0.6f, 1);
        Slider* volume = slider("Volume", 0.8f, 1);
        // The fraction is there to show truncation: 57.9 is stored, applied and shown as 57.
        Slider* distance = slider("Shadow distance", 57.9f, 150);
        Slider* move = slider("Move", moveSpeed);
        Slider* zoom = slider("Zoom", 30);
        Slider* mouse = slider("Mouse", 90, 300);
        Slider* clamp = slider("Clamp", 70, 90);
        ObjectRef cascades = dropdown("Cascades", 3);
        ObjectRef projection = dropdown("Projection", 2);
        GameObject& host = world.createObject("Settings");
        settings = &makeConfigured<Settings>(host, [&](Settings& s) {
            s.deleteSavedPrefs = deleteSaved;
            s._settingsMenu = ObjectRef(menu);
            s.generalPanel = ObjectRef(pages[0]);
            s.musicPanel = ObjectRef(pages[1]);
            s.lightingPanel = ObjectRef(pages[2]);
            s.cameraPanel = ObjectRef(pages[3]);
            s._greyLoading = ObjectRef(grey);
            s._allUIToActovate = {ObjectRef(hidden)};
            s.brightnessSlider = brightness;
            s.volumeSlider = volume;
            s.shadowDistanceSlider = distance;
            s.camMoveSpeedSlider = move;
            s.camZoomSpeedSlider = zoom;
            s.camMouseSensitivitySlider = mouse;
            s.camClampAngleSlider = clamp;
            s.shadowCascadesDropdown = cascades;
            s.shadowProjectionDropdown = projection;
        });
    }

    QualitySettings& quality() { return world.system<RenderSettingsSystem>().quality(); }
    // Returns the stored keys that belong to Settings, in the order the preferences list them, so
    // the result can be compared directly with keys().
    std::vector<std::string> settingKeys() {
        std::vector<std::string> keys;
        for (const std::string& key : world.prefs().keys()) {
            for (const char* k : Settings::kKeys)
                if (key == k)
                    keys.push_back(key);
        }
        return keys;
    }
};

TEST_F(SettingsTest, AFirstStartStoresTheSceneValuesAsDefaultsAndAppliesThem) {
    // Set before start() because the shadow defaults are taken from the engine's current quality.
    // Four cascades are stored as 2 and doubled again when applied, which gives 4.
    quality().shadowCascades = 4;
    quality().shadowProjection = ShadowProjection::CloseFit;
    start();
    const Preferences& p = world.prefs();
    EXPECT_EQ(settingKeys().size(), 15u);
    EXPECT_FLOAT_EQ(p.getFloat("ambientLight"), 0.6f);
    EXPECT_FLOAT_EQ(p.getFloat("volume"), 0.8f);
    EXPECT_EQ(p.getInt("shadowDistance"), 57) << "truncated";
    EXPECT_EQ(p.getInt("shadowCascades"), 2) << "four cascades stored halved";
    EXPECT_FLOAT_EQ(p.getFloat("camMoveSpeed"), 12);
    EXPECT_EQ(p.getInt("blendWeights"), 2) << "four bones";
    EXPECT_EQ(p.getInt("anisotropicFiltering"), 1);
    EXPECT_EQ(p.getInt("shadowProjection"), 0);
    EXPECT_EQ(p.getInt("QualityLevel"), quality().qualityLevel);

    EXPECT_FLOAT_EQ(CamController::movespeed, 12);
    EXPECT_FLOAT_EQ(CamController::zoomSpeed, 30);
    EXPECT_FLOAT_EQ(CamController::mouseSensitivity, 90);
    EXPECT_FLOAT_EQ(CamController::clampAngle, 70);
    EXPECT_EQ(world.system<RenderSettingsSystem>().settings().ambientLight,
              Color(0.6f, 0.6f, 0.6f, 1));
    EXPECT_FLOAT_EQ(world.system<AudioSystem>().masterVolume(), 0.8f);
    EXPECT_FLOAT_EQ(quality().shadowDistance, 57);
    EXPECT_EQ(quality().shadowCascades, 4);
    EXPECT_EQ(quality().shadowProjection, ShadowProjection::CloseFit);
    EXPECT_FLOAT_EQ(settings->shadowDistanceSlider.get()->value, 57)
        << "the slider shows what applies";

    EXPECT_FALSE(menu->activeSelf()) << "the menu starts closed";
    EXPECT_TRUE(pages[0]->activeSelf());
    // Fails if even one of the other three pages is active.
    EXPECT_FALSE(pages[1]->activeSelf() || pages[2]->activeSelf() || pages[3]->activeSelf());
    EXPECT_TRUE(hidden->activeSelf()) << "its own interface is switched on";
    EXPECT_FALSE(grey->activeSelf());
    EXPECT_EQ(Settings::settingsMenuStatic.get(), menu);
}

TEST_F(SettingsTest, SettingsLeaveProgressAndConsentAloneAndAreWrittenOnce) {
    Preferences& p = world.prefs();
    p.setInt("LEVEL", 9);
    p.setInt("0_3COMPLETE", 1);
    p.setInt("AGREED_START_POLICY", 1);
    p.setInt("OPT_OUT_TOGGLE", 1);
    start();
    EXPECT_EQ(p.getInt("LEVEL"), 9);
    EXPECT_EQ(p.getInt("0_3COMPLETE"), 1);
    EXPECT_EQ(p.getInt("AGREED_START_POLICY"), 1);
    EXPECT_EQ(p.getInt("OPT_OUT_TOGGLE"), 1);
    // Fifteen settings plus the four keys set above: nothing was lost and no other key was added.
    EXPECT_EQ(p.keys().size(), 15u + 4u);

    // The next start finds a move speed and keeps what the player set.
    p.setFloat("volume", 0.25f);
    world.loadSceneNow("Map");
    // Entries 0 to 3 must be the pages of the new menu, because start() only appends.
    pages.clear();
    start();
    // The new scene's slider says 0.8, but the stored 0.25 wins and the slider is moved to it.
    EXPECT_FLOAT_EQ(p.getFloat("volume"), 0.25f);
    EXPECT_FLOAT_EQ(world.system<AudioSystem>().masterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(settings->volumeSlider.get()->value, 0.25f);
}

TEST_F(SettingsTest, AZeroMoveSpeedRewritesTheDefaultsEveryStart) {
    // The stored move speed tells Settings whether defaults exist, and a stored 0 reads the same
    // as none. The second start therefore overwrites the volume of 0.1 with the scene's 0.8.
    start(false, 0);
    world.prefs().setFloat("volume", 0.1f);
    world.loadSceneNow("Map");
    pages.clear();
    start(false, 0);
    EXPECT_FLOAT_EQ(world.prefs().getFloat("volume"), 0.8f);
}

TEST_F(SettingsTest, DeleteSavedPrefsErasesEverythingThenWritesTheDefaults) {
    Preferences& p = world.prefs();
    p.setInt("LEVEL", 9);
    p.setInt("0_3COMPLETE", 1);
    p.setInt("AGREED_START_POLICY", 1);
    // A stored speed would normally keep the old values. Since the erase comes first, the scene's
    // 12 replaces this 3.
    p.setFloat("camMoveSpeed", 3);
    start(true);
    EXPECT_EQ(p.keys(), settingKeys()) << "only the fifteen settings are left";
    EXPECT_EQ(p.keys().size(), 15u);
    EXPECT_FLOAT_EQ(p.getFloat("camMoveSpeed"), 12);
}

TEST_F(SettingsTest, StoredShadowProjectionOutsideItsTwoModesLeavesTheEngineAlone) {
    // Each round begins at CloseFit. A stored 1 switches to StableFit, while 2 matches neither
    // mode and leaves CloseFit as it was.
    for (auto [stored, expected] :
         {std::pair{0, ShadowProjection::CloseFit}, std::pair{1, ShadowProjection::StableFit},
          std::pair{2, ShadowProjection::CloseFit}}) {
        // A speed other than 0 makes start() read the stored values; with none, the defaults would
        // overwrite the projection under test.
        world.prefs().setFloat("camMoveSpeed", 5);
        world.prefs().setInt("shadowProjection", stored);
        // The quality settings carry over between rounds, so the StableFit of the second round has
        // to be undone before the third.
        quality().shadowProjection = ShadowProjection::CloseFit;
        start();
        EXPECT_EQ(quality().shadowProjection, expected) << stored;
        world.loadSceneNow("Map");
        pages.clear();
    }
}

TEST_F(SettingsTest, OpeningPausesTheSinglePlayerGameAndClosingResumesIt) {
    GameObject& rig = world.createObject("Camera rig");
    Inertia& inertia = rig.addComponent<Inertia>();
    Inertia::Instance = &inertia;
    start();
    // A scale other than 1 shows that closing the menu sets 1 and does not restore the earlier
    // value.
    world.time().timeScale = 0.5f;
    settings->openSettingsMenu();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_FALSE(inertia.enabled());
    settings->closeSettingsMenu();
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_EQ(world.time().timeScale, 1) << "always back to 1";
    EXPECT_TRUE(inertia.enabled());

    // In multiplayer the menu still opens, but time and camera inertia keep running.
    settings->multiplayer = true;
    settings->openSettingsMenu();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_TRUE(inertia.enabled());
}

TEST_F(SettingsTest, EachTabShowsItsOwnPageOnly) {
    start();
    // Plain functions rather than member pointers: GCC's UBSan misreads a member-pointer call here.
    using Op = void (*)(Settings&);
    // In the same order as pages, so tab i must show page i and hide the other three.
    const Op tabs[] = {
        [](Settings& s) { s.GeneralPanelActive(); }, [](Settings& s) { s.MusicPanelActive(); },
        [](Settings& s) { s.LightningPanelActive(); }, [](Settings& s) { s.CameraPanelActive(); }};
    for (std::size_t i = 0; i < 4; ++i) {
        tabs[i](*settings);
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(pages[j]->activeSelf(), i == j) << i << " " << j;
    }
}

TEST_F(SettingsTest, BackToMapAndRestartLoadTheirScenes) {
    struct Case {
        void (*press)(Settings&);
        const char* scene;
    };
    const auto restart = [](Settings& s) { s.ButtonRestart(); };
    const auto backToMap = [](Settings& s) { s.ButtonBackToMap(); };
    ASSERT_TRUE(world.loadSceneNow("Outro1"));  // any scene: a restart plays it again
    // Each case starts in the scene the one before it loaded: Outro1 restarts as Outro1, then the
    // map is loaded, and the last restart therefore plays the map.
    for (const Case& c : {Case{restart, "Outro1"}, Case{backToMap, "Map"}, Case{restart, "Map"}}) {
        // Drops the loads of earlier rounds, so the list holds only what this press causes.
        scenes.clear();
        start();
        // Opening the menu sets the time scale to 0, which gives the check for 1 below its
        // meaning.
        settings->openSettingsMenu();
        c.press(*settings);
        // Checked before the step, because the press only requests the scene and the step loads
        // it.
        EXPECT_TRUE(grey->activeSelf());
        world.step(1.0f / 60);
        EXPECT_EQ(scenes, std::vector<std::string>{c.scene});
        EXPECT_EQ(world.time().timeScale, 1) << "the next scene does not start paused";
        pages.clear();
    }
}

TEST_F(SettingsTest, MovingAWidgetAppliesAndStoresItsSetting) {
    start();
    settings->volumeSlider.get()->setValue(0.3f);
    // The handler is called by hand with the new value; it both applies and stores it.
    settings->OnVolumeChanged(0.3f);
    EXPECT_FLOAT_EQ(world.system<AudioSystem>().masterVolume(), 0.3f);
    EXPECT_FLOAT_EQ(world.prefs().getFloat("volume"), 0.3f);
    settings->OnBrightnessChanged(0.9f);
    EXPECT_EQ(world.system<RenderSettingsSystem>().settings().ambientLight,
              Color(0.9f, 0.9f, 0.9f, 1));
    // The fraction is cut off as at the start, so 33.7 is stored as 33.
    settings->OnShadowDistanceChanged(33.7f);
    EXPECT_EQ(world.prefs().getInt("shadowDistance"), 33);
    // The argument is the drop-down index, which is doubled: index 1 means two cascades.
    settings->OnShadowCascadesChanged(1);
    EXPECT_EQ(quality().shadowCascades, 2);
    settings->OnShadowProjectionChanged(1);
    EXPECT_EQ(quality().shadowProjection, ShadowProjection::StableFit);
    // OnCameraChanged takes no value and reads the sliders itself, so the slider is moved first,
    // without a notification, and the call below is what applies it.
    settings->camZoomSpeedSlider.get()->setValueWithoutNotify(44);
    settings->OnCameraChanged();
    EXPECT_FLOAT_EQ(CamController::zoomSpeed, 44);
    EXPECT_FLOAT_EQ(world.prefs().getFloat("camZoomSpeed"), 44);
}

}  // namespace
}  // namespace sl::test
