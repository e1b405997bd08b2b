/*
 * Checks the collision and motion code by building small scenes in a world, stepping them and
 * comparing with figures worked out by hand. The base fixture gives one fixed step per frame, so a
 * frame count turns straight into seconds. Its place() makes an object with one component and
 * returns that component for the test to size, turn or push. Contacts are seen through TriggerLog,
 * which gathers names while a step runs and is read after it. The pure shape tests skip the world
 * and call ColliderShape directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/BoxCollider.h"
#include "engine/CapsuleCollider.h"
#include "engine/PhysicsSystem.h"
#include "engine/PlaneCollider.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"
#include "engine/WorkerPool.h"

namespace sl::test {
namespace {

// Names the objects whose colliders this object's trigger contacts began with.
class TriggerLog : public Behaviour {
public:
    static constexpr const char* kTypeName = "TriggerLog";
    void onTriggerEnter(Collider& other) override { hits.push_back(other.gameObject().name()); }
    std::vector<std::string> hits;
};

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class Physics : public ::testing::Test, public TestWorld {
public:
    Physics() {
        world.types().add<TriggerLog>();
        world.time().fixedDeltaTime = world.time().fixedStep;  // one physics step per frame
    }
    PhysicsSystem& physics() { return world.system<PhysicsSystem>(); }

    // C may also be a Rigidbody, which gives a body without a collider, as the flight tests use.
    // The world owns the object, so the reference must not be used after the object is destroyed.
    template <class C>
    C& place(const char* name, Vec3 position, int layer = 0) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        return o.addComponent<C>();
    }
};

// A formation slot over the ground, and a unit on the ray-ignoring layer.
class RaycastScene : public Physics {
public:
    RaycastScene() {
        place<PlaneCollider>("ground", {0, 0, 0});
        // Reaches from -1.5 to 1.5 in x, -0.1 to 0.1 in y and 8.5 to 11.5 in z. So a ray down from
        // y = 10 meets it after 9.9, and one along x from -10 after 8.5.
        place<BoxCollider>("slot", {0, 0, 10}).size = {3, 0.2f, 3};
        place<SphereCollider>("unit", {5, 1, 0}, kIgnoreRaycastLayer).radius = 0.5f;
    }
};

struct RayCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    int mask;
    const char* expected;  // "" for no hit
    float distance;
    Vec3 normal;
};

TEST_F(RaycastScene, HitsTheNearestColliderInTheMask) {
    const float inf = std::numeric_limits<float>::infinity();
    // Rules behind the less plain rows: the direction need not be of unit length, as (0, -2, 0)
    // still gives a distance of 10; a zero direction hits nothing; the ground is hit from above
    // and not from below; a box holding the origin is passed over, so the ray from inside the slot
    // reports the ground at distance 0; and the unit is skipped by the default mask but found with
    // all layers.
    const RayCase cases[] = {
        {"down onto the slot",
         {0, 10, 10},
         {0, -1, 0},
         inf,
         kDefaultRaycastLayers,
         "slot",
         9.9f,
         {0, 1, 0}},
        {"slanted onto the slot's side",
         {-10, 0.05f, 10},
         {1, 0, 0},
         inf,
         kDefaultRaycastLayers,
         "slot",
         8.5f,
         {-1, 0, 0}},
        {"down beside the slot",
         {20, 10, 0},
         {0, -2, 0},
         inf,
         kDefaultRaycastLayers,
         "ground",
         10,
         {0, 1, 0}},
        {"through a layer-2 unit", {5, 1, -10}, {0, 0, 1}, inf, kDefaultRaycastLayers, "", 0, {}},
        {"at a layer-2 unit, all layers",
         {5, 1, -10},
         {0, 0, 1},
         inf,
         kAllLayers,
         "unit",
         9.5f,
         {0, 0, -1}},
        {"down at the unit, only layer 2",
         {5, 10, 0},
         {0, -1, 0},
         inf,
         1 << 2,
         "unit",
         8.5f,
         {0, 1, 0}},
        {"up from under the ground", {20, -5, 0}, {0, 1, 0}, inf, kAllLayers, "", 0, {}},
        {"too short", {20, 10, 0}, {0, -1, 0}, 9.0f, kDefaultRaycastLayers, "", 0, {}},
        {"without a direction", {20, 10, 0}, {0, 0, 0}, inf, kAllLayers, "", 0, {}},
        {"from inside the slot",
         {0, 0, 10},
         {0, -1, 0},
         inf,
         kDefaultRaycastLayers,
         "ground",
         0,
         {0, 1, 0}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found =
            physics().raycast(Ray{c.origin, c.direction}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, std::string(c.expected) != "");
        // Also keeps the row with the zero direction away from the normalize below, which would
        // turn it into NaN.
        if (!found)
            continue;
        EXPECT_EQ(hit.object->name(), c.expected);
        EXPECT_EQ(&hit.collider->gameObject(), hit.object);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        expectNear(hit.normal, c.normal);
        expectNear(hit.point, c.origin + glm::normalize(c.direction) * c.distance);
    }
}

// The ground lies right under the slot, so a ray that passes the slot still hits something, and
// the name shows what was skipped. The component's switch and the object's switch are tried one at
// a time, each restored before the next check.
TEST_F(RaycastScene, DisabledOrInactiveCollidersAreNotHit) {
    const Ray down{{0, 10, 10}, {0, -1, 0}};
    RaycastHit hit;
    GameObject* slot = world.find("slot");
    slot->getComponent<BoxCollider>()->setEnabled(false);
    ASSERT_TRUE(physics().raycast(down, hit));
    EXPECT_EQ(hit.object->name(), "ground");
    slot->getComponent<BoxCollider>()->setEnabled(true);
    slot->setActive(false);
    ASSERT_TRUE(physics().raycast(down, hit));
    EXPECT_EQ(hit.object->name(), "ground");
    slot->setActive(true);
    ASSERT_TRUE(physics().raycast(down, hit));
    EXPECT_EQ(hit.object->name(), "slot");
}

TEST_F(Physics, NearestOfTwoWinsAndRaycastAllSortsByDistance) {
    // The farther one is made first, so creation order alone cannot give the right answer. Both
    // have a default half extent of 0.5, hence 8 - 0.5 = 7.5 and 20 - 0.5 = 19.5.
    place<BoxCollider>("far", {0, 0, 20});
    place<SphereCollider>("near", {0, 0, 8}).isTrigger = true;  // triggers are hit too
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(ray, hit));
    EXPECT_EQ(hit.object->name(), "near");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    const std::vector<RaycastHit> all = physics().raycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object->name(), "near");
    EXPECT_EQ(all[1].object->name(), "far");
    EXPECT_NEAR(all[1].distance, 19.5f, 1e-4f);
}

TEST_F(Physics, ShapesFollowRotationScaleAndAxis) {
    // A 2-unit cube turned 45 degrees shows its edge; a sphere scaled by 2 doubles its radius;
    // a capsule lying along x reaches half its height.
    BoxCollider& cube = place<BoxCollider>("cube", {0, 0, 10});
    cube.size = Vec3(2);
    cube.transform().setEulerAngles({0, 45, 0});
    GameObject& ball = place<SphereCollider>("ball", {10, 0, 10}).gameObject();
    // The ray along z meets the ball after 9, not 9.5, although only y is scaled: the largest
    // scale counts in all directions, which keeps it a sphere.
    ball.transform().setLocalScale({1, 2, 1});
    CapsuleCollider& capsule = place<CapsuleCollider>("capsule", {20, 0, 10});
    // Axis 0 is x. The height includes the round ends, so the capsule spans x from 18 to 22 and
    // its straight part, with radius 0.5, from 18.5 to 21.5. Hence the ray down at 21.4 stops at y
    // = 0.5, after 4.5, while the one at 22.2 misses.
    capsule.direction = 0;
    capsule.height = 4;
    struct Case {
        Vec3 origin;
        Vec3 direction;
        const char* expected;
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, "cube", 10 - std::sqrt(2.0f)},
        {{10, 0, 0}, {0, 0, 1}, "ball", 9},
        {{10, 5, 10}, {0, -1, 0}, "ball", 4},
        {{30, 0, 10}, {-1, 0, 0}, "capsule", 8},
        {{21.4f, 5, 10}, {0, -1, 0}, "capsule", 4.5f},
        {{22.2f, 5, 10}, {0, -1, 0}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RaycastHit hit;
        const bool found = physics().raycast(Ray{c.origin, c.direction}, hit);
        ASSERT_EQ(found, std::string(c.expected) != "");
        if (found) {
            EXPECT_EQ(hit.object->name(), c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

TEST_F(Physics, ImpulseLaunchesABallisticFlight) {
    Rigidbody& body = place<Rigidbody>("shell", {0, 1, 0});
    body.mass = 2;
    body.addForce({4, 10, 6}, ForceMode::Impulse);
    const Vec3 v0(2, 5, 3);
    const Vec3 g = physics().gravity();
    const int steps = 45;
    frames(steps);
    const float t = steps * world.time().fixedDeltaTime;
    // The impulse is divided by the mass: (4, 10, 6) / 2 = (2, 5, 3). The position must follow the
    // exact parabola. A step that first added gravity to the velocity and then moved by the new
    // velocity would end g * t * dt / 2 off, which at 60 steps a second and gravity near 9.8 is
    // about 0.06 units, well past the tolerance.
    expectNear(body.transform().position(), Vec3(0, 1, 0) + v0 * t + g * (0.5f * t * t), 1e-3f);
    expectNear(body.velocity, v0 + g * t, 1e-3f);
}

TEST_F(Physics, ForceModesChangeVelocityOnTheNextStep) {
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 push;
        Vec3 velocity;
    };
    const float dt = world.time().fixedDeltaTime;
    // With mass 2, a push of 10 is worth 5 units of speed as an impulse, 5 * dt as a force lasting
    // one step, and the full 10 as a velocity change, which leaves mass out.
    const Case cases[] = {
        {ForceMode::Force, 2, {10, 0, 0}, {5 * dt, 0, 0}},
        {ForceMode::Impulse, 2, {10, 0, 0}, {5, 0, 0}},
        {ForceMode::VelocityChange, 2, {10, 0, 0}, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        Rigidbody& body = place<Rigidbody>("body", {0, 0, 0});
        body.useGravity = false;
        body.mass = c.mass;
        body.addForce(c.push, c.mode);
        frames(1);
        expectNear(body.velocity, c.velocity);
        frames(1);  // applied once only
        expectNear(body.velocity, c.velocity);
        world.destroy(body.gameObject());
    }
}

TEST_F(Physics, KinematicBodiesStayPut) {
    Rigidbody& body = place<Rigidbody>("held", {1, 2, 3});
    body.isKinematic = true;
    body.addForce({0, 100, 0}, ForceMode::Impulse);
    frames(10);
    expectNear(body.transform().position(), {1, 2, 3});
    // Pushes on a kinematic body are dropped, not saved up: a saved upward push would leave the
    // velocity positive after this step, where gravity alone makes it negative.
    body.isKinematic = false;  // the old push is gone
    frames(1);
    EXPECT_LT(body.velocity.y, 0);
}

TEST_F(Physics, FallingSolidBodyStopsOnTheGround) {
    place<PlaneCollider>("ground", {0, 0, 0});
    BoxCollider& crate = place<BoxCollider>("crate", {0, 3, 0});
    Rigidbody& body = crate.gameObject().addComponent<Rigidbody>();
    body.velocity = {2, 0, 0};
    // Long enough to fall 2.5 units and settle with the crate's half height of 0.5 above the
    // plane. Landing takes away the sideways speed too, so the body does not slide on.
    frames(120);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 1e-4f);
    expectNear(body.velocity, {0, 0, 0});
    const float x = crate.transform().position().x;
    frames(10);
    EXPECT_NEAR(crate.transform().position().x, x, 1e-5f);
}

// A plain box without a body, and a template arrow that brings the body and the trigger. The arrow
// starts 10 units before the box, without gravity, so it flies straight along z once pushed. The
// pointers are borrowed from the world.
class Triggers : public Physics {
public:
    Triggers() {
        target = &place<BoxCollider>("Knight", {0, 0, 10});
        targetLog = &target->gameObject().addComponent<TriggerLog>();
        arrow = world.instantiate("Physics/Arrow", {0, 0, 0});
        arrowLog = &arrow->addComponent<TriggerLog>();
        arrowBody = arrow->getComponent<Rigidbody>();
        arrowBody->useGravity = false;
    }
    BoxCollider* target;
    TriggerLog* targetLog;
    GameObject* arrow;
    TriggerLog* arrowLog;
    Rigidbody* arrowBody;
};

TEST_F(Triggers, ArrowEnteringAUnitIsReportedOnceToBothSides) {
    ASSERT_NE(arrowBody, nullptr);
    arrowBody->addForce({0, 0, 20}, ForceMode::VelocityChange);
    frames(25);  // 8.3 units: still short
    EXPECT_TRUE(targetLog->hits.empty());
    // 30 steps of 20 / 60 units carry the arrow 10 units, past the box's near face at 9.5.
    frames(5);  // reaches the box
    ASSERT_EQ(targetLog->hits, std::vector<std::string>{"Arrow"});
    EXPECT_EQ(arrowLog->hits, std::vector<std::string>{"Knight"});
    // Sticks: the flight stops, the overlap lasts, and nothing more is reported.
    arrowBody->velocity = Vec3(0.0f);
    arrowBody->isKinematic = true;
    // As a child the arrow moves along with the box, so the overlap outlives the move and stays
    // one contact that began once.
    arrow->transform().setParent(&target->transform());
    target->transform().translate({3, 0, 0});
    frames(20);
    EXPECT_EQ(targetLog->hits.size(), 1u);
    EXPECT_EQ(arrowLog->hits.size(), 1u);
    EXPECT_EQ(physics().contactCount(), 1u);
}

TEST_F(Triggers, PairsForgetEachOtherWhenTheyPartOrASideIsDisabled) {
    arrow->transform().setPosition({0, 0, 10});
    frames(1);
    EXPECT_EQ(targetLog->hits.size(), 1u);
    // A gap of one step ends the pair, so coming back counts as a new beginning. The two steps
    // after the return add one entry, not two.
    arrow->transform().setPosition({0, 0, 20});
    frames(1);
    arrow->transform().setPosition({0, 0, 10});
    frames(2);
    EXPECT_EQ(targetLog->hits.size(), 2u);
    target->setEnabled(false);
    frames(1);
    EXPECT_EQ(physics().contactCount(), 0u);
    target->setEnabled(true);
    frames(1);
    EXPECT_EQ(targetLog->hits.size(), 3u);
    world.destroy(*arrow);
    frames(2);
    EXPECT_EQ(physics().contactCount(), 0u);
    EXPECT_EQ(targetLog->hits.size(), 3u);
}

TEST_F(Physics, ContactNeedsATriggerAndARigidBody) {
    struct Side {
        bool trigger;
        bool body;
    };
    struct Case {
        Side a;
        Side b;
        bool reported;
    };
    // The trigger and the body may sit on different sides, as in the second row, but two solid
    // bodies, or two triggers without a body, report nothing. When both sides have both, each
    // still hears of the other once.
    const Case cases[] = {
        {{true, true}, {false, false}, true},  {{true, false}, {false, true}, true},
        {{false, true}, {false, true}, false}, {{true, false}, {true, false}, false},
        {{true, true}, {true, true}, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        TriggerLog* logs[2];
        const Side sides[2] = {c.a, c.b};
        for (int i = 0; i < 2; ++i) {
            SphereCollider& s = place<SphereCollider>(i ? "b" : "a", {x + 0.5f * i, 0, 0});
            s.isTrigger = sides[i].trigger;
            if (sides[i].body)
                s.gameObject().addComponent<Rigidbody>().useGravity = false;
            logs[i] = &s.gameObject().addComponent<TriggerLog>();
        }
        x += 10;
        frames(1);
        EXPECT_EQ(logs[0]->hits.size(), c.reported ? 1u : 0u);
        EXPECT_EQ(logs[1]->hits.size(), c.reported ? 1u : 0u);
    }
}

// Arrows through a crowd of boxes of mixed widths, one of them a wall reaching in from far
// away: each arrow hears exactly the boxes its shape overlaps, also after some boxes turn into
// triggers between steps.
TEST_F(Physics, CrowdPairsMatchEveryOverlap) {
    std::vector<BoxCollider*> crowd;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "box" + std::to_string(i);
        BoxCollider& b = place<BoxCollider>(name.c_str(), {i * 0.7f - 20, 0, (i % 5) * 0.8f});
        b.size = {0.5f + (i % 7) * 0.6f, 1, 0.6f};
        crowd.push_back(&b);
    }
    // Spans x from -70 to 10. Its left end lies far from the arrows it touches, so a pair search
    // that looks just at neighbours with close starting edges would miss it.
    BoxCollider& wall = place<BoxCollider>("wall", {-30, 0, 1.2f});
    wall.size = {80, 1, 0.3f};
    crowd.push_back(&wall);
    std::vector<SphereCollider*> arrows;
    std::vector<TriggerLog*> logs;
    for (int k = 0; k < 12; ++k) {
        SphereCollider& a = place<SphereCollider>("arrow", {0, 100, 0});
        a.isTrigger = true;
        a.radius = 0.4f;
        a.gameObject().addComponent<Rigidbody>().useGravity = false;
        arrows.push_back(&a);
        logs.push_back(&a.gameObject().addComponent<TriggerLog>());
    }
    // Steps once with the arrows in the crowd and compares what they heard with a plain test of
    // each arrow against each box. Both lists are sorted because the order of reports does not
    // matter, while a duplicate still fails.
    auto check = [&](float shift) {
        for (std::size_t k = 0; k < arrows.size(); ++k) {
            arrows[k]->transform().setPosition({k * 3.3f - 18 + shift, 0, (k % 4) * 0.9f});
            logs[k]->hits.clear();
        }
        frames(1);
        std::size_t total = 0;
        for (std::size_t k = 0; k < arrows.size(); ++k) {
            const ColliderShape shape = arrows[k]->worldShape();
            std::vector<std::string> expected;
            for (BoxCollider* b : crowd) {
                const ColliderShape other = b->worldShape();
                if (shape.bounds().intersects(other.bounds()) &&
                    ColliderShape::overlap(shape, other))
                    expected.push_back(b->gameObject().name());
            }
            std::vector<std::string> hits = logs[k]->hits;
            std::sort(hits.begin(), hits.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(hits, expected) << "arrow " << k << " shifted by " << shift;
            total += expected.size();
        }
        EXPECT_GT(total, arrows.size());  // the scene does test something
        // Without parting them, a pair that overlaps in the next round too would be an old contact
        // and go unreported, though the expected list names it.
        for (SphereCollider* a : arrows)
            a->transform().setPosition({0, 100, 0});
        frames(1);  // apart again
    };
    check(0);
    for (std::size_t i = 0; i < crowd.size(); i += 2)
        crowd[i]->isTrigger = true;
    check(1.1f);
    // Standing boxes that change size, turn or move are seen as they are now.
    for (std::size_t i = 0; i < crowd.size(); i += 3)
        crowd[i]->size *= 1.7f;
    // Boxes 1, 4 and 7 escape the resizing above, so each shows one kind of change alone: turn,
    // position and collider offset.
    crowd[1]->transform().setEulerAngles({0, 30, 0});
    crowd[4]->transform().translate({0.6f, 0, 0});
    crowd[7]->center = {0.4f, 0, 0.3f};
    check(2.2f);
    // Boxes going (others take their places in the system's arrays), new ones coming, triggers
    // plain again, and the whole pass shared among threads in small ranges.
    WorkerPool& pool = world.system<WorkerPool>();
    pool.setWorkers(4);
    // Small ranges let even this small scene be split; the count of shared passes at the end
    // proves that it was.
    pool.setMinimumRange(4);
    for (std::size_t i = 0; i < crowd.size(); i += 2)
        crowd[i]->isTrigger = false;
    for (std::size_t i = 3; i < crowd.size(); i += 5)
        world.destroy(crowd[i]->gameObject());
    std::vector<BoxCollider*> kept;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        if (i < 3 || (i - 3) % 5 != 0)
            kept.push_back(crowd[i]);
    }
    crowd = kept;
    for (int i = 0; i < 15; ++i) {
        const std::string name = "late" + std::to_string(i);
        BoxCollider& b = place<BoxCollider>(name.c_str(), {i * 2.1f - 17, 0, (i % 3) * 1.1f});
        b.size = {0.4f + (i % 4) * 0.9f, 1, 0.5f};
        crowd.push_back(&b);
    }
    frames(1);  // the destroyed ones are gone
    check(0.5f);
    check(3.3f);
    EXPECT_GT(pool.sharedPasses(), 0u);
}

// A shape made around the origin and moved keeps every bit of the shape made in place.
TEST(ColliderShapeMove, MatchesTheShapeMadeInPlace) {
    const Quat turn = math::euler({10, 33, -5});
    const Vec3 along = turn * Vec3(0, 0.7f, 0);
    struct Case {
        const char* what;
        ColliderShape (*make)(Vec3 center, Quat turn, Vec3 along);
    };
    const Case cases[] = {
        {"box",
         [](Vec3 c, Quat q, Vec3) {
             return ColliderShape::box(c, q, {0.3f, 1.1f, 0.7f});
         }},
        {"capsule",
         [](Vec3 c, Quat, Vec3 a) { return ColliderShape::capsule(c - a, c + a, 0.45f); }},
        {"sphere", [](Vec3 c, Quat, Vec3) { return ColliderShape::sphere(c, 0.35f); }},
        {"plane", [](Vec3 c, Quat, Vec3) { return ColliderShape::plane(c.y); }},
    };
    const Vec3 centers[] = {
        {0.1f, 0.95f, -0.3f}, {-97.3f, 1.7f, 41.9f}, {1234.567f, -0.01f, 3e-5f}};
    for (const Case& c : cases) {
        for (Vec3 at : centers) {
            SCOPED_TRACE(c.what);
            const ColliderShape want = c.make(at, turn, along);
            // Exact equality can hold because the shape starts at the origin: 0 - a is exactly -a,
            // and adding the centre rounds once, just as centre - a does. A shape first made
            // elsewhere would be rounded twice.
            const ColliderShape got = c.make(Vec3(0.0f), turn, along).movedTo(at);
            EXPECT_EQ(got.kind(), want.kind());
            EXPECT_EQ(got.center(), want.center());
            EXPECT_EQ(got.axes(), want.axes());
            EXPECT_EQ(got.halfExtents(), want.halfExtents());
            EXPECT_EQ(got.segmentStart(), want.segmentStart());
            EXPECT_EQ(got.segmentEnd(), want.segmentEnd());
            EXPECT_EQ(got.radius(), want.radius());
            EXPECT_EQ(got.planeY(), want.planeY());
        }
    }
}

TEST_F(Triggers, ArrowReachingTheGroundIsReported) {
    place<PlaneCollider>("Battle ground", {0, -2, 0});
    arrowBody->useGravity = true;
    frames(40);  // about 0.63 s: falls 2 units
    EXPECT_EQ(arrowLog->hits, std::vector<std::string>{"Battle ground"});
    EXPECT_LT(arrow->transform().position().y, -1.9f);  // triggers pass through the ground
}

TEST_F(Physics, OverlapOfEveryShapePair) {
    // Each shape, moved along x towards a probe shape at the origin, starts to touch it at the
    // expected distance.
    struct Case {
        const char* what;
        ColliderShape probe;
        ColliderShape mover;  // at the origin; moved along +x
        float touchAt;
    };
    const Quat turned = math::euler({0, 45, 0});
    // The distances are the reaches of both shapes along x added up. A box of half size 1 turned
    // by 45 degrees reaches sqrt(2), so against the straight one it touches at 1 + 1.414 = 2.414.
    // The slanted capsule leads with its end at x = 0, z = -1, within the box's side, which gives
    // 1 + 0.25.
    const Case cases[] = {
        {"box-box", ColliderShape::box({}, {1, 0, 0, 0}, Vec3(1)),
         ColliderShape::box({}, {1, 0, 0, 0}, Vec3(0.5f)), 1.5f},
        {"box-turned box", ColliderShape::box({}, {1, 0, 0, 0}, Vec3(1)),
         ColliderShape::box({}, turned, Vec3(1)), 1 + std::sqrt(2.0f)},
        {"box-sphere", ColliderShape::box({}, turned, Vec3(1)), ColliderShape::sphere({}, 0.5f),
         std::sqrt(2.0f) + 0.5f},
        {"box-capsule", ColliderShape::box({}, {1, 0, 0, 0}, Vec3(1)),
         ColliderShape::capsule({0, 0, -1}, {2, 0, 1}, 0.25f), 1.25f},
        {"sphere-sphere", ColliderShape::sphere({}, 1), ColliderShape::sphere({}, 0.5f), 1.5f},
        {"capsule-capsule", ColliderShape::capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         ColliderShape::capsule({0, 0, -1}, {0, 0, 1}, 0.5f), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColliderShape near = c.mover;
        near.translate({c.touchAt - 0.01f, 0, 0});
        ColliderShape far = c.mover;
        far.translate({c.touchAt + 0.01f, 0, 0});
        EXPECT_TRUE(ColliderShape::overlap(c.probe, near));
        EXPECT_TRUE(ColliderShape::overlap(near, c.probe));
        EXPECT_FALSE(ColliderShape::overlap(c.probe, far));
        EXPECT_FALSE(ColliderShape::overlap(far, c.probe));
    }
    const ColliderShape ground = ColliderShape::plane(0);
    EXPECT_TRUE(ColliderShape::overlap(ground, ColliderShape::sphere({0, 0.99f, 0}, 1)));
    EXPECT_FALSE(ColliderShape::overlap(ColliderShape::sphere({0, 1.01f, 0}, 1), ground));
    // The plane is solid all the way down, so a shape that has sunk far below the surface still
    // overlaps.
    EXPECT_TRUE(ColliderShape::overlap(ground, ColliderShape::sphere({0, -50, 0}, 1)));
}

TEST_F(Physics, TemplatesNameTheComponentsAndTheirFields) {
    GameObject* arrow = world.instantiate("Physics/Arrow", {0, 0, 0});
    ASSERT_NE(arrow, nullptr);
    const CapsuleCollider* capsule = arrow->getComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_EQ(capsule->direction, 2);
    EXPECT_FLOAT_EQ(arrow->getComponent<Rigidbody>()->mass, 0.5f);
    // A capsule along a fourth axis is reported and falls back to y.
    std::vector<std::string> errors;
    // Added after the good template was loaded, so the single error counted below belongs to the
    // bad one.
    world.log().addListener([&errors](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    GameObject* bad = world.instantiate("Physics/BadCapsule", {0, 0, 0});
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getComponent<CapsuleCollider>()->direction, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("direction 3"), std::string::npos);
}

}  // namespace
}  // namespace sl::test
