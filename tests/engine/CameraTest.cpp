/*
 * Checks a camera's conversions between screen, viewport and world space, and which camera counts
 * as the main one. Each test starts from the fixture's screen and its one tilted camera, then
 * changes only the rotation, projection or enabled state it needs. The conversions are held
 * against each other: a world point goes to the screen and must come back as a point, as a ray and
 * through the matrices. The last test sends such rays into the physics system, so the camera and
 * the colliders must agree on world space.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "Probe.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/PhysicsSystem.h"
#include "engine/PlaneCollider.h"

namespace sl::test {
namespace {

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A battle camera above the field, looking down at the formation grid.
class Cameras : public ::testing::Test, public TestWorld {
public:
    Cameras() {
        // Pixel values in the tests follow from this size: the centre is (640, 360) and the aspect
        // ratio is 1280 / 720, about 1.78.
        world.screen() = Screen{1280, 720, 96};
        GameObject& o = world.createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setPosition({-4, 12, -9});
        o.transform().setEulerAngles({40, 15, 0});
        camera = &o.addComponent<Camera>();
    }
    Camera* camera;
};

TEST_F(Cameras, MainIsTheFirstEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(world), camera);
    GameObject& other = world.createObject("Other");
    other.setTag("MainCamera");
    Camera& second = other.addComponent<Camera>();
    world.createObject("Untagged").addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), camera);
    // The tag alone is not enough: a disabled camera is passed over, and so is one on an inactive
    // object. The untagged camera never steps in, so the result ends up null.
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(world), &second);
    other.setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
    camera->setEnabled(true);
    EXPECT_EQ(Camera::main(world), camera);
}

TEST_F(Cameras, RayThroughTheCentreRunsAlongForward) {
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        const Ray ray = camera->screenPointToRay({640, 360});
        expectNear(ray.direction, camera->transform().forward());
        expectNear(ray.origin, camera->transform().position() +
                                   camera->transform().forward() * camera->nearClipPlane);
    }
}

TEST_F(Cameras, ScreenEdgesSpanTheFieldOfView) {
    // Pixel (0, 0) is the bottom left: the ray leans left and down by the half angles.
    camera->transform().setRotation({1, 0, 0, 0});
    const Vec3 d = camera->screenPointToRay({0, 0}).direction;
    // Half of a vertical field of view of 60 degrees. The tangent is about 0.577, so at depth 1
    // the corner lies at x = -0.577 * 1.778 = -1.026 and y = -0.577.
    const float tanHalf = std::tan(30 * math::kDeg2Rad);
    expectNear(d / d.z, {-tanHalf * 1280.0f / 720.0f, -tanHalf, 1});
}

TEST_F(Cameras, WorldPointsRoundTripThroughTheScreen) {
    const Vec3 points[] = {{0, 0, 0}, {3, 1, 4}, {-10, 0, 20}, {2, 8, -2}};
    for (bool ortho : {false, true}) {
        camera->orthographic = ortho;
        for (Vec3 p : points) {
            const Vec3 s = camera->worldToScreenPoint(p);
            ASSERT_GT(s.z, 0);
            // The z of a screen point is its depth along forward, not its straight distance from
            // the camera. screenToWorldPoint gets it back below to undo the projection.
            EXPECT_NEAR(s.z,
                        glm::dot(p - camera->transform().position(), camera->transform().forward()),
                        1e-3f);
            expectNear(camera->screenToWorldPoint(s), p);
            // The ray through the point's pixel passes through the point.
            const Ray ray = camera->screenPointToRay({s.x, s.y});
            const Vec3 toPoint = p - ray.origin;
            // The cross product of parallel vectors is zero. Its error grows with the length of
            // toPoint, so the tolerance is wider here.
            expectNear(glm::cross(ray.direction, toPoint), Vec3(0.0f), 1e-2f);
            // The matrices agree with the conversions.
            const glm::vec4 clip =
                camera->projectionMatrix() * camera->viewMatrix() * glm::vec4(p, 1);
            const Vec3 v = camera->worldToViewportPoint(p);
            // After the division by w, clip space runs from -1 to 1 where the viewport runs from 0
            // to 1: a viewport x of 0.25 matches -0.5.
            EXPECT_NEAR(clip.x / clip.w, v.x * 2 - 1, 1e-3f);
            EXPECT_NEAR(clip.y / clip.w, v.y * 2 - 1, 1e-3f);
        }
    }
}

TEST_F(Cameras, TapOnTheBattlefieldFindsTheSlotOrTheGround) {
    GameObject& ground = world.createObject("Battle ground");
    ground.addComponent<PlaneCollider>();
    GameObject& slot = world.createObject("slot");
    slot.transform().setPosition({4, 0, 4});
    // The box spans 2.5 to 5.5 in x and z and its top is at y = 0.1. A ray to (4.5, 0.1, 3.5)
    // meets it before the ground behind it, so the nearer hit must win.
    slot.addComponent<BoxCollider>().size = {3, 0.2f, 3};
    PhysicsSystem& physics = world.system<PhysicsSystem>();
    RaycastHit hit;

    const Vec3 onSlot = camera->worldToScreenPoint({4.5f, 0.1f, 3.5f});
    ASSERT_TRUE(physics.raycast(Camera::main(world)->screenPointToRay({onSlot.x, onSlot.y}), hit));
    EXPECT_EQ(hit.object, &slot);

    const Vec3 onGround = camera->worldToScreenPoint({-6, 0, 8});
    ASSERT_TRUE(physics.raycast(camera->screenPointToRay({onGround.x, onGround.y}), hit));
    EXPECT_EQ(hit.object, &ground);
    expectNear(hit.point, {-6, 0, 8});
}

}  // namespace
}  // namespace sl::test
