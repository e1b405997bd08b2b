/*
 * Checks how SceneRenderer turns an engine world into a RenderFrame of instances, camera,
 * lighting, fog and shadow settings. The Scene fixture owns the world, the renderer and the frame;
 * a test adds objects and components, calls build() to step the world and render it, then inspects
 * the frame and the renderer's stats. Two MeshKind enums meet here: sl::MeshKind is what the scene
 * data uses, the unqualified one is what the frontend draws. The frame is refilled by each build,
 * so anything compared across builds must be copied or read again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderSettingsSystem.h"
#include "engine/Slider.h"
#include "engine/UiElement.h"
#include "engine/World.h"
#include "frontend/CameraMath.h"
#include "frontend/MeshFactory.h"
#include "frontend/SceneRenderer.h"

namespace sl::frontend {
namespace {

struct Scene : ::testing::Test {
    World world{WorldOptions{std::string(SIEGELINE_TEST_DATA) + "/assets", 1}};
    // Declared after the world it refers to, so it is constructed later and destroyed earlier.
    // Keep this order.
    World::Scope scope{world};
    SceneRenderer renderer;
    RenderFrame frame;
    std::vector<UiElement> noUi;

    Scene() {
        world.log().setStderrEnabled(false);
        // A fixed 60 steps a second lets the effect and animation tests count time in steps.
        world.time().fixedStep = 1.0f / 60.0f;
    }
    // The position is local to the parent, or in the world if there is none. The returned
    // reference lets a test adjust the component before building.
    MeshRenderer& mesh(const char* name, sl::MeshKind kind, Color colour, Vec3 at = Vec3(0),
                       Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& m = o.addComponent<MeshRenderer>();
        m.mesh = kind;
        m.setColor(colour);
        return m;
    }
    // Unlike mesh(), this places the object in world space. The tag is what marks it as the main
    // camera.
    sl::Camera& camera(Vec3 at, Vec3 euler) {
        GameObject& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition(at);
        o.transform().setEulerAngles(euler);
        return o.addComponent<sl::Camera>();
    }
    // The step comes first so that the renderer sees an updated world. Each call therefore also
    // moves time on, which matters to tests that build repeatedly.
    void build() {
        world.step(0);
        renderer.build(world, noUi, frame);
    }
    // Returns copies in frame order, so the result stays valid after the next build.
    std::vector<MeshInstance> of(MeshKind kind) const {
        std::vector<MeshInstance> out;
        for (const MeshInstance& m : frame.instances) {
            if (m.kind == kind) {
                out.push_back(m);
            }
        }
        return out;
    }
};

// Starts inside out, so the first point sets both corners. The upper corner uses the negated
// maximum because numeric_limits<float>::min() is the smallest positive value.
struct Box {
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{-std::numeric_limits<float>::max()};
};

// Where the renderer's mesh ends up under an instance's matrix.
Box bounds(const MeshInstance& m) {
    // Meshes are taken at full detail, the default of MeshFactory::build, whatever detail the
    // batcher might pick later.
    Box b;
    for (const MeshVertex& v : MeshFactory::build(m.kind).vertices) {
        const glm::vec3 p(m.model * glm::vec4(v.position, 1.0f));
        b.lo = glm::min(b.lo, p);
        b.hi = glm::max(b.hi, p);
    }
    return b;
}

void expectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// The frontend meshes have sizes of their own, and fitting() has to bring each into the box the
// scene data expects. The cylinder shrinks from 2 to 1 in height, the cone moves from 0..1 down to
// -0.5..0.5, and the plane shrinks from 10 units to 1.
TEST_F(Scene, EveryShapeFillsTheUnitBoxItsDataAssumes) {
    struct Case {
        sl::MeshKind kind;
        MeshKind drawn;
        glm::vec3 lo, hi;
    };
    // The last row is the exception in kind: an engine quad is drawn with the plane mesh, turned
    // upright.
    const Case cases[] = {
        {sl::MeshKind::Cube, MeshKind::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sl::MeshKind::Sphere, MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sl::MeshKind::Cylinder, MeshKind::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sl::MeshKind::Capsule, MeshKind::Capsule, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sl::MeshKind::Cone, MeshKind::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {sl::MeshKind::Plane, MeshKind::Plane, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
        {sl::MeshKind::Quad, MeshKind::Plane, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        MeshInstance m;
        m.kind = c.drawn;
        m.model = SceneRenderer::fitting(static_cast<int>(c.kind));
        const Box b = bounds(m);
        expectNear(b.lo, c.lo, EnumTraits<sl::MeshKind>::names[static_cast<int>(c.kind)]);
        expectNear(b.hi, c.hi, EnumTraits<sl::MeshKind>::names[static_cast<int>(c.kind)]);
    }
    // A quad is seen from its front (-z), as a plane is from above.
    const glm::vec3 normal =
        glm::mat3(SceneRenderer::fitting(static_cast<int>(sl::MeshKind::Quad))) *
        glm::vec3(0, 1, 0);
    // Normalised first, because the fitting matrix may scale the vector as well as turn it.
    expectNear(glm::normalize(normal), {0, 0, -1}, "quad normal");
}

// Three renderers are created but one instance is expected: a disabled component and a child of an
// inactive object must both be left out. The body sits under a moved and scaled parent, so its
// matrix has to include the whole hierarchy: the local (0, 1, 0) lands at (10, 2, 5) before its
// own offset.
TEST_F(Scene, ActiveRenderersBecomeInstancesInTheirMaterialColour) {
    GameObject& unit = world.createObject("Unit");
    unit.transform().setPosition({10, 0, 5});
    unit.transform().setLocalScale({2, 2, 2});
    MeshRenderer& body =
        mesh("Body", sl::MeshKind::Capsule, {0.2f, 0.4f, 0.85f, 1}, {0, 1, 0}, &unit.transform());
    body.size = {0.5f, 1.5f, 0.5f};
    body.offset = {0, 0.25f, 0};
    mesh("Hidden", sl::MeshKind::Cube, {1, 0, 0, 1}).setEnabled(false);
    GameObject& off = world.createObject("Off");
    off.setActive(false);
    mesh("Under off", sl::MeshKind::Cube, {1, 0, 0, 1}, Vec3(0), &off.transform());
    build();

    ASSERT_EQ(frame.instances.size(), 1u);
    const MeshInstance& m = frame.instances[0];
    EXPECT_EQ(m.kind, MeshKind::Capsule);
    EXPECT_EQ(m.colour, glm::vec4(0.2f, 0.4f, 0.85f, 1));
    // The engine's own placement of the unit shape, fitted to our capsule.
    const glm::mat4 expected =
        body.localToWorldMatrix() * SceneRenderer::fitting(static_cast<int>(body.mesh));
    // Compares the xyz part of each column, which covers the axes and the position.
    for (int c = 0; c < 4; ++c) {
        expectNear(glm::vec3(m.model[c]), glm::vec3(expected[c]), "model");
    }
    EXPECT_EQ(renderer.stats().meshes, 1u);

    // A material set later (an enemy's colours) shows in the next frame.
    body.setMaterial({"enemy", {0.78f, 0.16f, 0.14f, 1}});
    build();
    EXPECT_EQ(frame.instances[0].colour, glm::vec4(0.78f, 0.16f, 0.14f, 1));
}

TEST_F(Scene, ViewComesFromTheMainCameraOrAnOverviewWithoutOne) {
    // Built before any camera exists, which forces the overview.
    build();
    EXPECT_TRUE(renderer.stats().fallbackCamera);
    // The overview looks at the middle of the field.
    const glm::vec3 toOrigin = glm::normalize(-frame.camera.position);
    expectNear(CameraMath::forward(frame.camera), toOrigin, "overview");

    // A tilted and turned view with unusual lens values, so that defaults or a dropped rotation
    // cannot pass by chance.
    sl::Camera& cam = camera({3, 20, -30}, {40, 10, 0});
    cam.fieldOfView = 45;
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 600;
    cam.backgroundColor = {0.5f, 0.7f, 0.9f, 1};
    build();
    EXPECT_FALSE(renderer.stats().fallbackCamera);
    expectNear(frame.camera.position, {3, 20, -30}, "position");
    expectNear(CameraMath::forward(frame.camera), cam.transform().forward(), "forward");
    EXPECT_FLOAT_EQ(frame.camera.verticalFovDegrees, 45);
    EXPECT_FLOAT_EQ(frame.camera.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(frame.camera.farPlane, 600);
    EXPECT_EQ(frame.camera.clearColour, glm::vec4(0.5f, 0.7f, 0.9f, 1));
    // The renderer sees the world as the engine camera does.
    const glm::vec4 p(4, 1, 7, 1);
    // The frontend's matrices and the engine's are built separately, so they are compared by their
    // effect on one point. Dividing by w gives the final screen position and depth, which also
    // checks that both use the same depth range.
    const glm::vec4 ours = CameraMath::viewProjection(frame.camera, cam.aspect()) * p;
    const glm::vec4 engine = cam.projectionMatrix() * cam.viewMatrix() * p;
    expectNear(glm::vec3(ours) / ours.w, glm::vec3(engine) / engine.w, "clip");

    RenderSettings& settings = world.system<RenderSettingsSystem>().settings();
    // Naming a skybox material switches the clear colour from the camera's background to the sky
    // colour of the settings, although the camera itself is unchanged.
    settings.skyboxMaterial = "Sky";
    settings.skyColor = {0.1f, 0.2f, 0.3f, 1};
    build();
    EXPECT_EQ(frame.camera.clearColour, glm::vec4(0.1f, 0.2f, 0.3f, 1));
}

TEST_F(Scene, LightingAndFogFollowTheSceneSettingsAndTheSun) {
    RenderSettings& settings = world.system<RenderSettingsSystem>().settings();
    settings.ambientLight = {0.5f, 0.52f, 0.58f, 1};
    settings.ambientIntensity = 0.8f;
    settings.fog = true;
    settings.fogMode = sl::FogMode::Linear;
    settings.fogColor = {0.7f, 0.8f, 0.9f, 1};
    settings.fogStartDistance = 120;
    settings.fogEndDistance = 320;
    build();
    EXPECT_FLOAT_EQ(frame.lighting.intensity, 0);  // no sun: ambient light only
    expectNear(frame.lighting.ambientColour, {0.5f, 0.52f, 0.58f}, "ambient");
    EXPECT_FLOAT_EQ(frame.lighting.ambientIntensity, 0.8f);
    EXPECT_TRUE(frame.fog.enabled);
    EXPECT_EQ(frame.fog.mode, FogMode::Linear);
    expectNear(frame.fog.colour, {0.7f, 0.8f, 0.9f}, "fog");
    EXPECT_FLOAT_EQ(frame.fog.start, 120);
    EXPECT_FLOAT_EQ(frame.fog.end, 320);

    // The point light is created before the sun, so code that simply took the first light would
    // fail here.
    GameObject& lamp = world.createObject("Lamp");
    lamp.addComponent<Light>().lightType = LightType::Point;
    GameObject& sun = world.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    Light& light = sun.addComponent<Light>();
    light.color = {1, 0.96f, 0.88f, 1};
    light.intensity = 1.1f;
    build();
    // The direction is the one the light travels in, the forward axis of the sun's transform, not
    // the direction towards the sun.
    expectNear(frame.lighting.direction, sun.transform().forward(), "sun");
    expectNear(frame.lighting.colour, {1, 0.96f, 0.88f}, "sun colour");
    EXPECT_FLOAT_EQ(frame.lighting.intensity, 1.1f);
}

TEST_F(Scene, TheSunCastsShadowsAsTheQualitySettingsSay) {
    // A reference into the live system, so the later change of distance reaches the next build
    // without being set again.
    QualitySettings& quality = world.system<RenderSettingsSystem>().quality();
    quality.shadowDistance = 45;
    quality.shadowCascades = 4;
    quality.shadowProjection = ShadowProjection::CloseFit;
    build();
    EXPECT_FALSE(frame.shadows.enabled) << "no sun, no shadows";
    world.createObject("Sun").addComponent<Light>();
    build();
    EXPECT_TRUE(frame.shadows.enabled);
    EXPECT_FLOAT_EQ(frame.shadows.distance, 45);
    EXPECT_EQ(frame.shadows.cascades, 4);
    // Close fit must switch the stable fit off.
    EXPECT_FALSE(frame.shadows.stableFit);
    quality.shadowDistance = 0;
    build();
    EXPECT_FALSE(frame.shadows.enabled) << "a shadow distance of 0 turns them off";
}

// The bar hangs three levels below the unit: Health, Healthbar, Fill. The slider gives the
// fraction and the image the colour. The camera is tilted, so the edges have to be compared along
// its right axis and not along world x.
TEST_F(Scene, HealthBarsFaceTheCameraAndFillFromTheLeft) {
    camera({0, 10, -20}, {20, 0, 0});
    GameObject& unit = world.createObject("Unit");
    unit.transform().setPosition({4, 0, 2});
    GameObject& health = world.createObject("Health", &unit.transform());
    health.transform().setLocalPosition({0, 2.5f, 0});
    GameObject& bar = world.createObject("Healthbar", &health.transform());
    GameObject& fill = world.createObject("Fill", &bar.transform());
    Image& image = fill.addComponent<Image>();
    image.color = {0, 1, 1, 1};
    Slider& slider = bar.addComponent<Slider>();
    slider.maxValue = 100;
    slider.fillRect = Ref<Image>(&image);
    // 25 of 100 makes the fill a quarter of the bar's width.
    slider.setValue(25);

    build();
    std::vector<MeshInstance> quads = of(MeshKind::Quad);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(renderer.stats().healthBars, 1u);
    // The background precedes the fill in the frame, and the checks below depend on that order.
    const MeshInstance& back = quads[0];
    const MeshInstance& front = quads[1];
    // The unit's position plus the local offset of Health: (4, 0, 2) + (0, 2.5, 0).
    expectNear(glm::vec3(back.model[3]), {4, 2.5f, 2}, "bar centre");
    EXPECT_EQ(front.colour, glm::vec4(0, 1, 1, 1));
    // The quad mesh is one unit wide, so the length of the first matrix column is the width in the
    // world.
    const float width = glm::length(glm::vec3(front.model[0]));
    EXPECT_NEAR(width, 0.25f * SceneRenderer::kBarWidth, 1e-4f);
    // Its left edge is the bar's left edge as the camera sees it.
    const glm::vec3 right = CameraMath::right(frame.camera);
    // With a bar width of W the quarter fill is centred 0.375 W left of the middle, and half its
    // own width, 0.125 W, brings its edge to 0.5 W, level with the bar's.
    const float frontLeft = glm::dot(glm::vec3(front.model[3]), right) - 0.5f * width;
    const float barLeft =
        glm::dot(glm::vec3(back.model[3]), right) - 0.5f * SceneRenderer::kBarWidth;
    EXPECT_NEAR(frontLeft, barLeft, 1e-3f);

    slider.setValue(0);
    build();
    EXPECT_EQ(of(MeshKind::Quad).size(), 1u);  // an empty bar is its background only
    // Switching off the parent has to hide the bar, though the slider's own object is still
    // active.
    health.setActive(false);
    build();
    EXPECT_TRUE(of(MeshKind::Quad).empty());
}

TEST_F(Scene, PlayingEffectsBurstAndStoppedOnesShowNothing) {
    GameObject& blast = world.createObject("Explosion");
    blast.transform().setPosition({0, 1, 0});
    ParticleSystem& effect = blast.addComponent<ParticleSystem>();
    effect.loop = false;
    effect.playOnAwake = false;
    effect.duration = 1;
    effect.count = 20;
    effect.color = {1, 0.6f, 0.2f, 1};
    effect.stop();  // it played on awake
    build();
    EXPECT_TRUE(of(MeshKind::Particle).empty());

    effect.play();
    // Twelve fixed steps are 0.2 seconds, well inside the duration of 1.
    for (int i = 0; i < 12; ++i) {
        world.step(0);
    }
    // Calls the renderer directly, since build() would add another step.
    renderer.build(world, noUi, frame);
    const auto sparks = of(MeshKind::Particle);
    ASSERT_FALSE(sparks.empty());
    EXPECT_LE(sparks.size(), 20u);
    for (const MeshInstance& s : sparks) {
        // Sparks must stay within 4 units of the emitter at (0, 1, 0). The count may be below 20,
        // but not above.
        EXPECT_LT(glm::length(glm::vec3(s.model[3]) - glm::vec3(0, 1, 0)), 4.0f);
        // Compares red, green and blue and leaves alpha open.
        EXPECT_EQ(glm::vec3(s.colour), glm::vec3(1, 0.6f, 0.2f));
    }
    // Together with the first twelve this makes 72 steps, or 1.2 seconds, so an effect that does
    // not loop has run out.
    for (int i = 0; i < 60; ++i) {
        world.step(0);
    }
    renderer.build(world, noUi, frame);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_TRUE(of(MeshKind::Particle).empty());
}

// The mesh sits on a child of the animated object, so its movement shows that a pose applied to
// the unit carries down to its parts.
TEST_F(Scene, AnimationStatesMoveTheWholeUnit) {
    GameObject& unit = world.createObject("Unit");
    Animator& animator = unit.addComponent<Animator>();
    for (const char* name : {"Idle", "Running"}) {
        AnimatorState state;
        state.name = name;
        animator.addState(state);
    }
    animator.setDefaultState("Idle");
    mesh("Body", sl::MeshKind::Cube, {1, 1, 1, 1}, {0, 1, 0}, &unit.transform());
    build();
    // The cube is one unit high and centred at y = 1, so its resting top is 1.5.
    const float idleTop = bounds(frame.instances[0]).hi.y;
    EXPECT_NEAR(idleTop, 1.5f, 0.05f);  // breathing, no more

    animator.play("Running", 0, 0.25f - 1.0f / 60.0f);
    // Running hops at some point of its cycle whatever the phase: look over one cycle.
    float highest = 0;
    // Each build advances one step, so 60 of them cover a second. The highest point is kept
    // because the hop may fall anywhere in it.
    for (int i = 0; i < 60; ++i) {
        build();
        highest = std::max(highest, bounds(frame.instances[0]).hi.y);
    }
    // Lies above the 1.55 that idling is allowed to reach, so breathing alone cannot pass for a
    // hop.
    EXPECT_GT(highest, 1.6f);
    EXPECT_GE(renderer.stats().posed, 1u);
}

}  // namespace
}  // namespace sl::frontend
