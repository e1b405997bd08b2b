/*
 * Pins down the conventions of Transform: how a child's pose follows from its parent's, what
 * reparenting keeps, and which axes movement and rotation use. Forward is +z, and a yaw of 90
 * degrees turns it to +x. The last test covers how the active state passes down the same
 * hierarchy.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace sl::test {
namespace {

class Transforms : public ::testing::Test, public TestWorld {};

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(Transforms, ChildFollowsParentPositionRotationAndScale) {
    Transform& parent = world.createObject("parent").transform();
    Transform& child = world.createObject("child", &parent).transform();
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    // The scale makes the offset (0, 0, 2), the yaw turns it to (2, 0, 0), and the parent's
    // position brings it to x = 12.
    child.setLocalPosition({0, 0, 1});
    expectNear(child.position(), {12, 0, 0});
    expectNear(child.forward(), {1, 0, 0});
    // Setting a world position runs this backwards: the offset (0, 0, -4) turns to (4, 0, 0) and
    // is halved by the scale.
    child.setPosition({10, 0, -4});
    expectNear(child.localPosition(), {2, 0, 0});
    expectNear(child.inverseTransformPoint(child.position()), {0, 0, 0});
}

TEST_F(Transforms, ReparentingKeepsOrResetsTheWorldPose) {
    Transform& a = world.createObject("a").transform();
    Transform& b = world.createObject("b").transform();
    a.setPosition({5, 0, 0});
    b.setPosition({1, 1, 1});
    ASSERT_TRUE(b.setParent(&a, true));
    expectNear(b.position(), {1, 1, 1});
    // Detaching keeps the world pose, so b is at (1, 1, 1) again. Attaching with false then reads
    // those numbers as local, giving 5 + 1 = 6.
    ASSERT_TRUE(b.setParent(nullptr));
    ASSERT_TRUE(b.setParent(&a, false));
    expectNear(b.position(), {6, 1, 1});
    EXPECT_EQ(a.find("b"), &b);
}

TEST_F(Transforms, ParentCycleIsRefused) {
    Transform& a = world.createObject("a").transform();
    Transform& b = world.createObject("b", &a).transform();
    EXPECT_FALSE(a.setParent(&b));
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_FALSE(a.setParent(&a));
}

TEST_F(Transforms, TranslateAndRotateInLocalOrWorldAxes) {
    Transform& t = world.createObject("t").transform();
    t.setEulerAngles({0, 90, 0});
    t.translate({0, 0, 1}, Space::Self);
    expectNear(t.position(), {1, 0, 0});
    t.translate({0, 0, 1}, Space::World);
    expectNear(t.position(), {1, 0, 1});
    // Adds to the yaw of 90 already set, so the object now faces backwards along z.
    t.rotate({0, 90, 0}, Space::World);
    expectNear(t.forward(), {0, 0, -1});
}

TEST_F(Transforms, LookAtFacesThePoint) {
    Transform& t = world.createObject("t").transform();
    t.setPosition({0, 0, 0});
    t.lookAt(Vec3(-3, 0, 0));
    expectNear(t.forward(), {-1, 0, 0});
    // Yaw is reported as 270 rather than -90.
    expectNear(t.eulerAngles(), {0, 270, 0});
    t.lookAt(Vec3(0, 0, 0));  // onto itself: unchanged, not NaN
    expectNear(t.forward(), {-1, 0, 0});
}

TEST_F(Transforms, DeactivatingAParentDeactivatesTheChildInHierarchy) {
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b", &a.transform());
    a.setActive(false);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_EQ(world.find("b"), nullptr);
    // b's own flag stayed on throughout, so leaving the inactive parent is enough to make it
    // active again.
    b.transform().setParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
}

}  // namespace
}  // namespace sl::test
