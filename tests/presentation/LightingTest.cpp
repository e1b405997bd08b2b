/*
 * Runs the terrain tint, water fade, fire flicker and ambient light components in a small test
 * world and checks the colours, turns, intensities and render settings they leave behind. A test
 * builds an object, gives it the renderer or light that the component drives, adds the component
 * through make, and reads the result at once or after a counted number of frames. The terrain tint
 * sits in static fields shared by all terrain objects, so the base fixture clears its flag around
 * each test. The ambient tests need a camera and a sun in place before the settings component is
 * set up.
 */
#include <algorithm>
#include <cmath>

#include "PresentationFixture.h"
#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/Random.h"
#include "engine/RenderSettingsSystem.h"
#include "presentation/AmbientLightSettings.h"
#include "presentation/FireLightControl.h"
#include "presentation/TerrainVisuals.h"
#include "presentation/WaterFade.h"

namespace sl::test {
namespace {

class Lighting : public PresentationTest {
protected:
    // The flag is static and outlives a test's world. Clearing it on the way in and on the way out
    // keeps a tint drawn in one test from counting as already set in the next.
    Lighting() { TerrainVisuals::_initialSet = false; }
    ~Lighting() override { TerrainVisuals::_initialSet = false; }

    // The renderer goes on before TerrainVisuals because the tests read the tint from its material
    // as soon as make returns.
    GameObject& ground() {
        GameObject& g = world.createObject("Ground");
        g.addComponent<MeshRenderer>();
        make<TerrainVisuals>(g);
        return g;
    }
};

TEST_F(Lighting, TerrainTintOddsAreThirtyWhiteAndThirtyFiveEachColourKind) {
    // The fixed seed makes the counts repeatable. With 20000 draws the standard deviation of a 35%
    // share is about 0.0034, so the 0.015 tolerance below is more than four deviations wide.
    Random random(1234);
    constexpr int kDraws = 20000;
    int white = 0, strong = 0, muted = 0;
    // Both start outside 0 to 359, so the first draw replaces them.
    int lowestTurn = 360, highestTurn = -1;
    for (int i = 0; i < kDraws; ++i) {
        TerrainVisuals::NewValues(random);
        const Color c = TerrainVisuals::_color;
        // Sorting by the largest and smallest channel leaves the hue out of it. In HSV terms the
        // largest is the value and the smallest is value * (1 - saturation): 1 and 0.3 mean
        // saturation 0.7 at full value, 0.6 and 0.42 mean saturation 0.3 at value 0.6.
        const float hi = std::max({c.r, c.g, c.b});
        const float lo = std::min({c.r, c.g, c.b});
        if (c == Color(1, 1, 1, 1))
            ++white;
        else if (std::abs(hi - 1) < 1e-4f && std::abs(lo - 0.3f) < 1e-4f)
            ++strong;
        else if (std::abs(hi - 0.6f) < 1e-4f && std::abs(lo - 0.42f) < 1e-4f)
            ++muted;
        const float turn = TerrainVisuals::_rotation;
        // Turns are whole degrees, which also makes the int casts below exact.
        ASSERT_EQ(turn, std::floor(turn));
        lowestTurn = std::min(lowestTurn, int(turn));
        highestTurn = std::max(highestTurn, int(turn));
    }
    // A draw that fits none of the three kinds would leave this sum short.
    EXPECT_EQ(white + strong + muted, kDraws);
    EXPECT_NEAR(white / double(kDraws), 0.30, 0.015);
    EXPECT_NEAR(strong / double(kDraws), 0.35, 0.015);
    EXPECT_NEAR(muted / double(kDraws), 0.35, 0.015);
    EXPECT_EQ(lowestTurn, 0);
    EXPECT_EQ(highestTurn, 359);
}

TEST_F(Lighting, TerrainKeepsItsTintUntilAVictoryDrawsANewOne) {
    GameObject& first = ground();
    const Color tint = first.getComponent<MeshRenderer>()->material().color;
    const Quat turn = first.transform().rotation();
    EXPECT_EQ(tint, TerrainVisuals::_color);
    expectNear(first.transform().up(),
               math::angleAxis(TerrainVisuals::_rotation, {0, 0, 1}) * Vec3(0, 1, 0));

    // The next battle without a victory: same tint, same turn.
    GameObject& second = ground();
    EXPECT_EQ(second.getComponent<MeshRenderer>()->material().color, tint);
    EXPECT_EQ(second.transform().rotation(), turn);

    // A victory: with this seed the new draw differs.
    TerrainVisuals::NewValues();
    GameObject& third = ground();
    EXPECT_EQ(third.getComponent<MeshRenderer>()->material().color, TerrainVisuals::_color);
    // A change in either tint or turn is enough, since two draws in a row can both come out white.
    EXPECT_FALSE(TerrainVisuals::_color == tint && third.transform().rotation() == turn);
}

struct WaterCase {
    float speed;
    int frameCount;
    float alpha;
};

TEST_F(Lighting, WaterPulsesBetweenClearAndOpaque) {
    // Alpha climbs by speed per second up to 1 and falls back at the same rate. At speed 2, 45
    // frames are 0.75 s and 1.5 units of travel: up to 1, then down to 0.5.
    const std::vector<WaterCase> cases = {
        {1, 30, 0.5f},                   // rising
        {1, 90, 0.5f},                   // falling again after the top
        {1, 120, 0.0f},                  // one period of 2 / speed seconds
        {2, 45, 0.5f},  {0, 300, 0.0f},  // no speed: stays clear
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " after " << c.frameCount);
        GameObject& water = world.createObject("Water");
        auto& renderer = water.addComponent<MeshRenderer>();
        auto& fade = make<WaterFade>(water, [&](WaterFade& w) { w._speed = c.speed; });
        // The water is clear straight after set-up, before a frame has run.
        EXPECT_EQ(renderer.material().color.a, 0);
        frames(c.frameCount);
        // A turn can fall either side of a frame.
        EXPECT_NEAR(fade.alpha(), c.alpha, 1.5f * c.speed * kFrame + 1e-6f);
        // The fade may change alpha alone; the colour itself has to stay white.
        const Color shown = renderer.material().color;
        EXPECT_EQ(Vec3(shown), Vec3(1, 1, 1));
        EXPECT_EQ(shown.a, fade.alpha());
        world.destroy(water);
    }
}

TEST_F(Lighting, FireLightFlickersWithinItsRangeAndFiresDiffer) {
    // Builds one fire on its own object. Equal bounds give a light that must hold still.
    auto fire = [&](float lo, float hi) -> Light& {
        GameObject& o = world.createObject("Fire");
        Light& light = o.addComponent<Light>();
        make<FireLightControl>(o, [&](FireLightControl& f) {
            f.minIntensity = lo;
            f.maxIntensity = hi;
        });
        return light;
    };
    Light& a = fire(1.5f, 2.5f);
    Light& b = fire(1.5f, 2.5f);
    Light& steady = fire(2, 2);
    // Fires with the same range need different random values, or they would flicker in step.
    EXPECT_NE(a.gameObject().getComponent<FireLightControl>()->randomValue,
              b.gameObject().getComponent<FireLightControl>()->randomValue);
    // Lowest starts above the range and highest below it, so the first frame replaces both.
    float lowest = 10, highest = 0, apart = 0;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        for (const Light* l : {&a, &b}) {
            ASSERT_GE(l->intensity, 1.5f);
            ASSERT_LE(l->intensity, 2.5f);
        }
        lowest = std::min(lowest, a.intensity);
        highest = std::max(highest, a.intensity);
        apart = std::max(apart, std::abs(a.intensity - b.intensity));
        ASSERT_EQ(steady.intensity, 2);
    }
    EXPECT_GT(highest - lowest, 0.2f);
    EXPECT_GT(apart, 0.1f);
}

// Supplies the camera and sun that AmbientLightSettings writes to. They are created in the
// constructor, so they exist before a test makes the component.
class Ambient : public Lighting {
protected:
    Camera* camera = nullptr;
    Light* sun = nullptr;
    Ambient() {
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<Camera>();
        sun = &world.createObject("Directional Light").addComponent<Light>();
    }
    RenderSettings& settings() { return world.system<RenderSettingsSystem>().settings(); }
};

TEST_F(Ambient, PresetSetsCameraLightsAndFog) {
    make<AmbientLightSettings>("Lighting", [](AmbientLightSettings& a) {
        a.backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
        a.ambientIntensity = 0.7f;
        a.ambientLight = Color(0.4f, 0.4f, 0.5f, 1);
        a.lightDirectionalColor = Color(1, 0.9f, 0.8f, 1);
        a.lightDirectionalIntensity = 1.3f;
        a.useFog = true;
        a.fogColor = Color(0.6f, 0.6f, 0.7f, 1);
        a._fogDensity = 0.02f;
    });
    EXPECT_EQ(camera->backgroundColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(settings().ambientIntensity, 0.7f);
    EXPECT_EQ(settings().ambientLight, Color(0.4f, 0.4f, 0.5f, 1));
    EXPECT_EQ(sun->color, Color(1, 0.9f, 0.8f, 1));
    EXPECT_EQ(sun->intensity, 1.3f);
    EXPECT_TRUE(settings().fog);
    // Mode, start and end distance are not configured above, so these are the component's own
    // values.
    EXPECT_EQ(settings().fogMode, FogMode::Linear);
    EXPECT_EQ(settings().fogColor, Color(0.6f, 0.6f, 0.7f, 1));
    EXPECT_EQ(settings().fogStartDistance, 100);
    EXPECT_EQ(settings().fogEndDistance, 300);
    EXPECT_EQ(settings().fogDensity, 0.02f);
    // Solid colour: the plain background shows instead of a sky material.
    EXPECT_TRUE(settings().skyboxMaterial.empty());
    EXPECT_EQ(settings().skyColor, Color(0.1f, 0.2f, 0.3f, 1));
}

TEST_F(Ambient, SkyboxModeWithoutMaterialKeepsThePreviousSky) {
    // A sky set beforehand shows whether the component overwrites it when it has no material to
    // offer.
    settings().skyboxMaterial = "Dusk";
    make<AmbientLightSettings>(
        "Lighting", [](AmbientLightSettings& a) { a._backgroundType = CameraClearMode::Skybox; });
    EXPECT_EQ(settings().skyboxMaterial, "Dusk");
    make<AmbientLightSettings>("Lighting", [](AmbientLightSettings& a) {
        a._backgroundType = CameraClearMode::Skybox;
        a._skyboxMaterial = "Night";
    });
    EXPECT_EQ(settings().skyboxMaterial, "Night");
}

TEST_F(Ambient, MissingSunIsReported) {
    // The sun is deactivated, not destroyed: an inactive light counts as missing too.
    world.find("Directional Light")->setActive(false);
    // Fog is requested so that its staying off proves the fog settings were not applied after the
    // error.
    make<AmbientLightSettings>("Lighting", [](AmbientLightSettings& a) { a.useFog = true; });
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(settings().fog);
}

}  // namespace
}  // namespace sl::test
