#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/NavAgent.h"
#include "engine/NavObstacle.h"
#include "engine/World.h"

#include "support/CountingAllocator.h"

using sl::test::allocationCount;

namespace {

// Chases a point that swings to and fro across a rock, halting now and then, as a unit chasing a
// target does: a new destination every frame.
class Chaser : public sl::Behaviour {
public:
    static constexpr const char* kTypeName = "Chaser";
    void start() override { agent = gameObject().getComponent<sl::NavAgent>(); }
    void update() override {
        const std::uint64_t frame = world().time().frameCount;
        const float side = (frame / 240) % 2 == 0 ? 1.0f : -1.0f;
        agent->setDestination({side * 15.0f, 0, lane + static_cast<float>(frame % 60) * 0.01f});
        agent->setStopped((frame / 90) % 4 == 3 && lane > 0);
    }
    sl::NavAgent* agent = nullptr;
    float lane = 0;
};

TEST(NavigationSteadyFrame, AllocatesNothing) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 1.0f / 60.0f;
    world.createObject("rock").addComponent<sl::NavObstacle>().size = {4, 2, 8};
    std::vector<sl::NavAgent*> agents;
    for (int i = 0; i < 300; ++i) {
        sl::GameObject& o = world.createObject("unit");
        const float lane = static_cast<float>(i % 30) - 15.0f;
        o.transform().setPosition({i % 2 ? 12.0f : -12.0f, 0, lane});
        agents.push_back(&o.addComponent<sl::NavAgent>());
        o.addComponent<Chaser>().lane = lane;
    }
    for (int i = 0; i < 960; ++i)
        world.step(0);  // warm up: every buffer and route reaches its steady size
    const long before = allocationCount();
    for (int i = 0; i < 960; ++i)
        world.step(0);
    EXPECT_EQ(allocationCount() - before, 0);
    float moved = 0;
    for (sl::NavAgent* a : agents)
        moved += a->transform().position().x;
    EXPECT_NE(moved, 0.0f);  // they did walk
}

}  // namespace
