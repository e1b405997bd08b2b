/*
 * Scripted input drives the camera components frame by frame, and the tests compare the resulting
 * transforms with values worked out by hand. Steps queued with script.then() take effect as frames
 * run, so a test queues input first and then advances the world. CamController's speeds and
 * Mobile::camEnabled are static and outlive a test, so the fixture sets the speeds up front and
 * resets both afterwards. An object named "Mobile" or "Mobile multiplayer" puts CamController
 * under touch control; the tests that need one create it before the controller.
 */
#include "PresentationFixture.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/InputSystem.h"
#include "engine/ScriptedInput.h"
#include "multiplayer/Mobile.h"
#include "presentation/CamController.h"
#include "presentation/Inertia.h"
#include "presentation/MoveCamera.h"
#include "presentation/SmoothCameraOrbit.h"

namespace sl::test {
namespace {

class Cameras : public PresentationTest {
protected:
    // The input system is given this object's address, so it has to stay in place while frames
    // run.
    ScriptedInput script;

    Cameras() {
        // A square of 1000 pixels puts the centre at 500, 500, where the taps and most drags
        // begin.
        world.screen().width = 1000;
        world.screen().height = 1000;
        world.system<InputSystem>().setSource(&script);
        CamController::movespeed = 10;
        CamController::zoomSpeed = 4;
        CamController::mouseSensitivity = 30;
        CamController::clampAngle = 60;
    }
    ~Cameras() override {
        CamController::movespeed = CamController::zoomSpeed = 0;
        CamController::mouseSensitivity = CamController::clampAngle = 0;
        Mobile::camEnabled = true;
    }
    // Presses for frameCount frames, then spends one more on the release, so no key carries over
    // into the next case.
    void hold(std::string_view key, int frameCount) {
        // The queued steps copy this string; a string_view could outlive the text it points to.
        std::string name(key);
        script.then([=](InputSource& s) { s.setKey(name, true); });
        frames(frameCount);
        script.then([=](InputSource& s) { s.setKey(name, false); });
        frames(1);
    }
};

struct KeyCase {
    const char* key;
    Vec3 local;  // direction in the camera's own axes
};

TEST_F(Cameras, DesktopKeysPanInTheCamerasOwnAxes) {
    GameObject& cam = world.createObject("Camera");
    // A quarter turn separates the camera's axes from the world's: "d" must now move along world
    // -z, so panning in world axes would fail.
    cam.transform().setEulerAngles({0, 90, 0});
    make<CamController>(cam);
    const std::vector<KeyCase> cases = {
        {"a", {-1, 0, 0}}, {"d", {1, 0, 0}}, {"w", {0, 1, 0}}, {"s", {0, -1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Back to the origin, because each case measures its movement from there.
        cam.transform().setPosition({0, 0, 0});
        hold(c.key, 30);  // half a second at 10 units per second
        expectNear(cam.transform().position(), cam.transform().rotation() * (c.local * 5.0f));
    }
}

TEST_F(Cameras, WheelZoomsAlongTheViewOnTheDesktop) {
    GameObject& cam = world.createObject("Camera");
    make<CamController>(cam);
    script.then([](InputSource& s) { s.scroll(2); });
    frames(1);
    expectNear(cam.transform().position(),
               {0, 0, 2 * InputSystem::kScrollAxisPerNotch * kFrame * CamController::zoomSpeed});
}

TEST_F(Cameras, TouchPanelWithCameraDisabledStopsEvenKeyboardPanning) {
    world.createObject("Mobile");
    // The switch is expected to stop keys as well as fingers, so both are tried below.
    Mobile::camEnabled = false;
    GameObject& cam = world.createObject("Camera");
    make<CamController>(cam);
    hold("d", 10);
    script.touchDrag(0, {500, 500}, {600, 500}, 4);
    frames(8);
    expectNear(cam.transform().position(), {0, 0, 0});
    // Quat takes w first, so this is the identity: no rotation at all.
    EXPECT_EQ(cam.transform().rotation(), Quat(1, 0, 0, 0));
}

TEST_F(Cameras, OneFingerTurnsAFifthAsFastAsTheMouseAndPitchIsClamped) {
    world.createObject("Mobile");
    GameObject& cam = world.createObject("Camera");
    auto& controller = make<CamController>(cam);
    script.then([](InputSource& s) { s.touch(0, {500, 500}); });
    script.then([](InputSource& s) { s.touch(0, {540, 500}); });
    frames(2);
    // 30 sensitivity * 40 pixels * 1/60 s * 0.2 gives 4 degrees.
    EXPECT_NEAR(controller.rotationY, 30 * 40 * kFrame * 0.2f, 1e-4f);
    // Pitch stops at the limit however far the finger goes.
    for (int i = 0; i < 200; ++i) {
        // Another 40 pixels down each frame is 4 degrees of pitch, so the limit of 60 is reached
        // after about 15 of the 200 frames. The x position stays at 540, which leaves the yaw
        // alone.
        script.then([=](InputSource& s) { s.touch(0, {540, 500.0f - 40 * (i + 1)}); });
        frames(1);
    }
    // Exact equality is fine here, because clamping yields the limit itself.
    EXPECT_EQ(controller.rotationX, CamController::clampAngle);
    expectNear(cam.transform().eulerAngles(), {60, controller.rotationY, 0}, 1e-2f);
}

TEST_F(Cameras, SpreadingTwoFingersMovesForward) {
    world.createObject("Mobile multiplayer");
    GameObject& cam = world.createObject("Camera");
    make<CamController>(cam);
    // Both fingers land in the same step, so the first frame has a distance of 200 from which the
    // spread is measured.
    script.then([](InputSource& s) {
        s.touch(0, {400, 500});
        s.touch(1, {600, 500});
    });
    script.then([](InputSource& s) {
        s.touch(0, {350, 500});
        s.touch(1, {650, 500});
    });
    frames(2);
    // From 200 to 300 pixels apart.
    expectNear(cam.transform().position(), {0, 0, 100 * 0.005f * CamController::zoomSpeed});
}

TEST_F(Cameras, TwoPlayerCameraOnTheNearSideTurnsRound) {
    GameObject& cam = world.createObject("Camera");
    cam.transform().setPosition({-20, 5, 0});
    cam.transform().setEulerAngles({350, 90, 0});
    // The flag is set in the setup callback because the start angles are already computed when
    // make() returns; no frame runs before the checks.
    auto& controller = make<CamController>(cam, [](CamController& c) { c.multiplayer = true; });
    // A pitch of 350 is taken as -10, which keeps it within the clamp range around zero. The yaw
    // gains half a turn: 90 + 180 = 270.
    EXPECT_NEAR(controller.rotationX, -10, 1e-3f);
    EXPECT_NEAR(controller.rotationY, 270, 1e-3f);
}

struct ClampCase {
    float angle, lo, hi, expected;
};

// One turn at most is added or removed before clamping: -370 becomes -10, while -720 becomes -360
// and ends at the lower limit of -80, not at 0.
TEST(SmoothCameraOrbitClamp, WrapsOnceThenClamps) {
    const std::vector<ClampCase> cases = {
        {-370, -80, 80, -10}, {370, -80, 80, 10}, {100, -80, 80, 80},
        {-720, -80, 80, -80}, {45, -80, 80, 45},  {-30, 0, 80, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmoothCameraOrbit::ClampAngle(c.angle, c.lo, c.hi), c.expected) << c.angle;
}

TEST_F(Cameras, OrbitWithoutTargetAimsAtAPointAheadAndKeepsItsDistance) {
    GameObject& cam = world.createObject("Orbit");
    cam.transform().setPosition({0, 2, -5});
    auto& orbit = make<SmoothCameraOrbit>(cam);
    GameObject* target = world.find("Cam Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(orbit.target.get(), target);
    // The camera looks along +z from z = -5, so a target 5 units ahead lies at z = 0 and keeps the
    // camera's height.
    expectNear(target->transform().position(), {0, 2, 0});
    frames(200);
    EXPECT_NEAR(math::distance(cam.transform().position(), target->transform().position()), 5,
                1e-3f);
}

TEST_F(Cameras, OrbitTurnsByItselfOnlyWhenAutoRotationIsOn) {
    for (float autoRotate : {0.0f, 1.0f}) {
        SCOPED_TRACE(autoRotate);
        GameObject& cam = world.createObject("Orbit");
        auto& orbit =
            make<SmoothCameraOrbit>(cam, [=](SmoothCameraOrbit& o) { o.autoRotate = autoRotate; });
        // Gives the orbit time to settle before the reference angle is read.
        frames(50);
        const float before = orbit.xDeg;
        frames(250);
        EXPECT_EQ(orbit.xDeg > before, autoRotate > 0);
        if (autoRotate == 0) {
            // Exact equality rules out even a slow drift while automatic rotation is off.
            EXPECT_EQ(orbit.xDeg, before);
        }
        world.destroy(cam);
        // The orbit created this target itself, so it is removed along with the camera and the
        // next round makes its own.
        world.destroy(*orbit.target.get());
        frames(1);
    }
}

TEST_F(Cameras, OrbitZoomStaysWithinItsLimits) {
    GameObject& cam = world.createObject("Orbit");
    auto& orbit = make<SmoothCameraOrbit>(cam, [](SmoothCameraOrbit& o) { o.autoRotate = 0; });
    // Negative notches move away towards maxDistance, positive ones come in towards minDistance.
    for (float notches : {-50.0f, 50.0f}) {
        for (int i = 0; i < 100; ++i) {
            script.then([=](InputSource& s) { s.scroll(notches); });
            frames(1);
        }
        EXPECT_GE(orbit.desiredDistance, orbit.minDistance);
        EXPECT_LE(orbit.desiredDistance, orbit.maxDistance);
        // The current distance eases towards the desired one, so it is compared with a tolerance,
        // whereas the desired one must obey the limits strictly.
        EXPECT_NEAR(orbit.currentDistance, notches < 0 ? orbit.maxDistance : orbit.minDistance,
                    1e-2f);
    }
}

// The camera looks from z = -10 at the origin, so a tap on the screen centre sends its ray through
// that point. Inertia starts out referring to the rig, which makes a switch to the root visible.
class MoveCameraTest : public Cameras {
protected:
    GameObject& camera = world.createObject("Main Camera");
    GameObject& root = world.createObject("Root");
    Inertia* inertia = nullptr;

    MoveCameraTest() {
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        camera.transform().setPosition({0, 0, -10});
        root.transform().setPosition({50, 0, 0});
        GameObject& rig = world.createObject("Rig");
        inertia = &make<Inertia>(rig, [&](Inertia& i) { i.refObject = ObjectRef(&rig); });
        make<MoveCamera>("Mover", [&](MoveCamera& m) {
            m.inertia = Ref<Inertia>(inertia);
            m._root = ObjectRef(&root);
        });
    }
};

TEST_F(MoveCameraTest, TappingAColliderHandsTheCameraToTheRoot) {
    world.createObject("Box").addComponent<BoxCollider>().size = Vec3(4);
    script.click({500, 500});
    frames(2);
    EXPECT_EQ(camera.transform().parent(), &root.transform());
    // The root stands at x = 50, so keeping this world position means that parenting must adjust
    // the local one to x = -50.
    expectNear(camera.transform().position(), {0, 0, -10});
    EXPECT_EQ(inertia->refObject.get(), &root);
}

// No collider exists in this test, so the same tap hits nothing.
TEST_F(MoveCameraTest, TappingEmptySkyChangesNothing) {
    script.click({500, 500});
    frames(2);
    EXPECT_EQ(camera.transform().parent(), nullptr);
    EXPECT_NE(inertia->refObject.get(), &root);
}

}  // namespace
}  // namespace sl::test
