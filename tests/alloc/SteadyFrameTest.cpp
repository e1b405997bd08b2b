/*
 * Checks that 500 moving objects with children run 600 frames without one counted allocation,
 * after 120 frames of warm-up. Walker brings a repeating call and a moving transform, and one
 * endless coroutine adds a waiting task, so the measured frames hold real work. The second test
 * checks the counter itself, on which the zero of the first depends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/ObjectPool.h"
#include "engine/Task.h"
#include "engine/World.h"

#include "support/CountingAllocator.h"

using sl::test::allocationCount;

namespace {

class Walker : public sl::Behaviour {
public:
    static constexpr const char* kTypeName = "Walker";
    // invokeRepeating() in start() finds the method by this string, so the two names have to
    // match.
    static void reflect(sl::TypeBuilder<Walker>& t) { t.op("Pulse", &Walker::Pulse); }
    void start() override { invokeRepeating("Pulse", 0.1f, 0.1f); }
    void update() override {
        transform().translate(sl::Vec3(0, 0, world().time().deltaTime), sl::Space::World);
    }
    void Pulse() { ++pulses; }
    int pulses = 0;
};

sl::Task forever() {
    for (;;)
        co_await sl::WaitForSeconds{0.05f};
}

TEST(SteadyFrame, AllocatesNothing) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.types().add<Walker>();
    world.time().fixedStep = 1.0f / 60.0f;
    std::vector<Walker*> walkers;
    for (int i = 0; i < 500; ++i) {
        sl::GameObject& o = world.createObject("walker");
        sl::GameObject& child = world.createObject("child", &o.transform());
        (void)child;
        walkers.push_back(&o.addComponent<Walker>());
    }
    walkers.front()->startCoroutine(forever());
    for (int i = 0; i < 120; ++i)
        world.step(0);  // warm up: buffers reach their steady size
    const long before = allocationCount();
    for (int i = 0; i < 600; ++i)
        world.step(0);
    EXPECT_EQ(allocationCount() - before, 0);
    // 720 frames of 1/60 s make 12 s, room for about 120 pulses; asking for more than 60 proves
    // that the timers ran without pinning the exact count.
    EXPECT_GT(walkers.back()->pulses, 60);
}

// The count would miss a frame that makes objects if the object pool's blocks were left out.
TEST(SteadyFrame, BlocksOfTheObjectPoolAreCounted) {
    void* warm = sl::ObjectPool::allocate(64);
    sl::ObjectPool::release(warm, 64);
    const long before = allocationCount();
    void* block = sl::ObjectPool::allocate(64);  // the block just released
    EXPECT_EQ(allocationCount() - before, 1);
    sl::ObjectPool::release(block, 64);
}

}  // namespace
