/*
 * Checks the small components that move, turn or remove their object over time. The movers share
 * one table: each entry attaches a component to an object turned 90 degrees about y, lets one
 * second of frames pass and compares position and facing. The timed removers are watched through
 * object references just before and just after their time is up.
 */
#include <functional>

#include "PresentationFixture.h"
#include "presentation/CameraControl.h"
#include "presentation/CloudsControl.h"
#include "presentation/DeleteParticles.h"
#include "presentation/DestroyAfterTime.h"
#include "presentation/MoveTransform.h"
#include "presentation/MoveTransformForward.h"
#include "presentation/RotateTransformLocal.h"
#include "presentation/SimpleRotation.h"
#include "presentation/SunControl.h"

namespace sl::test {
namespace {

using Movers = PresentationTest;

// One row of the table. The attach function adds the component and sets its speeds before the
// first frame runs.
struct MoverCase {
    const char* name;
    std::function<void(GameObject&)> attach;
    Vec3 position;  // after one second, starting at the origin turned 90 degrees about y
    Vec3 forward;
};

// The object starts turned to face +x, so moves in its own axes show up rotated.
TEST_F(Movers, MoveAndTurnInTheirOwnAxesPerSecond) {
    // With the object turned 90 degrees about y, its own z axis points along world +x and its own
    // x axis along world -z. Speeds of 2 in x and 3 in z therefore end at (3, 0, -2). A further 90
    // degrees about y turns the facing from +x to -z, and 90 degrees the other way turns it to +z.
    const std::vector<MoverCase> cases = {
        {"clouds",
         [](GameObject& o) {
             auto& c = o.addComponent<CloudsControl>();
             c.cloudsMoveSpeed_x = 2;
             c.cloudsMoveSpeed_z = 3;
         },
         {3, 0, -2},
         {1, 0, 0}},
        {"drift",
         [](GameObject& o) {
             auto& c = o.addComponent<CameraControl>();
             c.cameraMoveSpeed_x = 1;
             c.cameraMoveSpeed_y = 2;
             c.cameraMoveSpeed_z = 3;
         },
         {3, 2, -1},
         {1, 0, 0}},
        {"mover",
         [](GameObject& o) { o.addComponent<MoveTransform>().SetSpeed(0, 0, 4); },
         {4, 0, 0},
         {1, 0, 0}},
        {"stored only",
         [](GameObject& o) { o.addComponent<MoveTransformForward>().SetSpeed(0, 0, 4); },
         {0, 0, 0},
         {1, 0, 0}},
        {"sun",
         [](GameObject& o) {
             auto& c = o.addComponent<SunControl>();
             c.sunRotationSpeed_y = 90;
         },
         {0, 0, 0},
         {0, 0, -1}},
        {"local rotation",
         [](GameObject& o) { o.addComponent<RotateTransformLocal>()._rotation = Vec3(0, 90, 0); },
         {0, 0, 0},
         {0, 0, -1}},
        // The opposite sense to a positive local y rate.
        {"simple rotation",
         [](GameObject& o) { o.addComponent<SimpleRotation>().speed = 90; },
         {0, 0, 0},
         {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = world.createObject(c.name);
        object.transform().setEulerAngles({0, 90, 0});
        c.attach(object);
        // 60 frames of 1/60 s make one second, so the distances equal the speeds.
        frames(60);
        expectNear(object.transform().position(), c.position);
        expectNear(object.transform().forward(), c.forward);
        world.destroy(object);
    }
}

TEST_F(Movers, TimedEffectsRemoveTheirObject) {
    GameObject& timed = world.createObject("timed");
    make<DestroyAfterTime>(timed, [](DestroyAfterTime& d) { d.TimerMax = 0.5f; });
    GameObject& particles = world.createObject("particles");
    make<DeleteParticles>(particles, [](DeleteParticles& d) { d.lifetime = 0.25f; });
    ObjectRef timedRef(timed), particlesRef(particles);

    // 0.25 s is 15 frames and 0.5 s is 30. The checks fall at frames 14 and 16 for the particles
    // and at 29 and 32 for the timed object, which leaves room for rounding in the summed frame
    // times.
    frames(14);
    EXPECT_TRUE(particlesRef);
    frames(2);
    EXPECT_FALSE(particlesRef);
    frames(13);
    EXPECT_TRUE(timedRef);
    frames(3);
    EXPECT_FALSE(timedRef);
}

}  // namespace
}  // namespace sl::test
