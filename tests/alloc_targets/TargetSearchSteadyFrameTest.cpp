/*
 * Lets 800 units on two sides search each other's lists for 120 frames and checks that this
 * allocates nothing after the warm-up. Each Scanner moves, then runs three scans in turn, each
 * taking the previous result as its current target. The counter check at the end proves that the
 * searches really ran.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/World.h"
#include "model/TroopList.h"
#include "units/TargetSearchSystem.h"

#include "support/CountingAllocator.h"

using sl::test::allocationCount;

namespace {

// Walks a little every frame and asks all three scans about the other side's list, so the
// index reads every position again each frame.
class Scanner : public sl::Behaviour {
public:
    static constexpr const char* kTypeName = "Scanner";
    const sl::TroopList* enemies = nullptr;
    sl::ObjectRef target;
    void update() override {
        transform().translate(sl::Vec3(0.01f, 0, 0), sl::Space::World);
        auto& search = world().system<sl::TargetSearchSystem>();
        const sl::Vec3 own = transform().position();
        target = search.attackScan(*enemies, own, target);
        target = search.defenceScan(*enemies, own, target).target;
        target = search.nearestScan(*enemies, own, target);
    }
};

TEST(TargetSearchSteadyFrame, AllocatesNothing) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.types().add<Scanner>();
    world.time().fixedStep = 1.0f / 60.0f;
    // Sized up front because the scanners keep pointers to these two lists; adding a third list
    // later could move them.
    std::vector<sl::TroopList> sides(2);
    for (int i = 0; i < 800; ++i) {
        const int side = i % 2;
        sl::GameObject& o = world.createObject("unit");
        // Each side stands in rows of 20, 2 apart: i = 85 is on side 1 at x = 42 % 20 * 2 = 4 and
        // z = 2 * 2 + 30 = 34.
        o.transform().setPosition(
            sl::Vec3(static_cast<float>(i / 2 % 20) * 2.0f, 0,
                     static_cast<float>(i / 40) * 2.0f + (side == 0 ? -30.0f : 30.0f)));
        o.addComponent<Scanner>().enemies = &sides[1 - side];
        sides[side].push_back(sl::ObjectRef(&o));
    }
    for (int i = 0; i < 60; ++i)
        world.step(0);  // warm up: buffers reach their steady size
    const sl::TargetSearchSystem& search = world.system<sl::TargetSearchSystem>();
    const auto indexedBefore = search.counters().indexed;
    const long before = allocationCount();
    for (int i = 0; i < 120; ++i)
        world.step(0);
    EXPECT_EQ(allocationCount() - before, 0);
    // One for each scan of each unit in each frame: 120 * 800 * 3 = 288000.
    EXPECT_EQ(search.counters().indexed - indexedBefore, 120u * 800u * 3u);
}

}  // namespace
