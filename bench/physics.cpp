#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/CapsuleCollider.h"
#include "engine/PhysicsSystem.h"
#include "engine/PlaneCollider.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include "support/CountingAllocator.h"

using sl::test::allocationCount;

namespace {

// Keeps a flying arrow on the battlefield, along the axis it flies (0 = x, 2 = z), so that the
// scene stays the same size.
template <int Axis>
class Wrap : public sl::Behaviour {
public:
    void update() override {
        sl::Transform& t = transform();
        sl::Vec3 p = t.position();
        if (p[Axis] > 200) {
            p[Axis] -= 400;
            t.setPosition(p);
        }
    }
};

// A thin trigger capsule flying at `velocity` along its axis `direction`, wrapped by W.
template <class W>
void addArrow(sl::World& world, sl::Vec3 at, sl::Vec3 velocity, int direction) {
    sl::GameObject& a = world.createObject("arrow");
    a.transform().setPosition(at);
    auto& body = a.addComponent<sl::Rigidbody>();
    body.useGravity = false;
    body.velocity = velocity;
    auto& c = a.addComponent<sl::CapsuleCollider>();
    c.isTrigger = true;
    c.radius = 0.05f;
    c.height = 1;
    c.direction = direction;
    a.addComponent<W>();
}

// Units in a strip along x on the ground, and arrows flying through them.
void buildBattle(sl::World& world, int units, int arrows) {
    world.createObject("Battle ground").addComponent<sl::PlaneCollider>();
    for (int i = 0; i < units; ++i) {
        sl::GameObject& u = world.createObject("unit");
        u.transform().setPosition({-200.0f + 400.0f * i / units, 1, float(i % 20) * 2 - 20});
        u.addComponent<sl::BoxCollider>().size = {1, 2, 1};
    }
    for (int i = 0; i < arrows; ++i) {
        addArrow<Wrap<0>>(world, {-200.0f + 400.0f * i / arrows, 1.5f, float(i % 20) * 2 - 20},
                          {30, 0, 0}, 0);
    }
}

// A whole frame: the arrows' wrap-around update and one physics step.
void BM_PhysicsStep(benchmark::State& state) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 0.02f;
    buildBattle(world, int(state.range(0)), int(state.range(1)));
    world.time().fixedDeltaTime = 0.02f;  // one physics step per frame
    const sl::PhysicsSystem& physics = world.system<sl::PhysicsSystem>();
    for (int i = 0; i < 100; ++i)
        world.step(0);  // buffers reach their steady size
    const long before = allocationCount();
    for (auto _ : state)
        world.step(0);
    state.counters["allocs/step"] =
        benchmark::Counter(double(allocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = double(physics.contactCount());
    state.SetItemsProcessed(state.iterations() * (state.range(0) + state.range(1)));
}
BENCHMARK(BM_PhysicsStep)
    ->Args({500, 50})
    ->Args({2000, 200})
    ->Args({5000, 500})
    ->Unit(benchmark::kMicrosecond);

// Two formations of capsule units, 20,000 in all, as a battle fields them, with a few arrows
// flying over them along z. With range(0) set every unit takes a small step between frames
// (outside the timing), as marching units do.
void BM_CrowdStep(benchmark::State& state) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 0.02f;
    world.time().fixedDeltaTime = 0.02f;
    std::vector<sl::Transform*> units;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 10000; ++i) {
            sl::GameObject& u = world.createObject("unit");
            const float depth = 20.0f + 2.0f * float(i / 100);
            u.transform().setPosition({2.0f * float(i % 100) - 100, 0, side ? depth : -depth});
            auto& c = u.addComponent<sl::CapsuleCollider>();
            c.center = {0, 0.95f, 0};
            c.radius = 0.45f;
            c.height = 1.9f;
            units.push_back(&u.transform());
        }
    }
    for (int i = 0; i < int(state.range(1)); ++i)
        addArrow<Wrap<2>>(world, {-100.0f + 200.0f * i / state.range(1), 1.5f, -200}, {0, 0, 30},
                          2);
    for (int i = 0; i < 100; ++i)
        world.step(0);
    const bool marching = state.range(0) != 0;
    float step = 0.01f;
    const long before = allocationCount();
    for (auto _ : state) {
        if (marching) {
            state.PauseTiming();
            for (sl::Transform* t : units)
                t->setLocalPosition(t->localPosition() + sl::Vec3(step, 0, 0));
            step = -step;
            state.ResumeTiming();
        }
        world.step(0);
    }
    state.counters["allocs/step"] =
        benchmark::Counter(double(allocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["contacts"] = double(world.system<sl::PhysicsSystem>().contactCount());
}
BENCHMARK(BM_CrowdStep)
    ->ArgNames({"marching", "arrows"})
    ->ArgsProduct({{0, 1}, {0, 50}})
    ->Unit(benchmark::kMicrosecond);

void BM_PointerRay(benchmark::State& state) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    buildBattle(world, int(state.range(0)), 0);
    sl::GameObject& eye = world.createObject("Main Camera");
    eye.setTag("MainCamera");
    eye.transform().setPosition({0, 30, -40});
    eye.transform().setEulerAngles({35, 0, 0});
    eye.addComponent<sl::Camera>();
    const sl::PhysicsSystem& physics = world.system<sl::PhysicsSystem>();
    sl::RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        const sl::Ray ray = sl::Camera::main(world)->screenPointToRay({x, 300});
        benchmark::DoNotOptimize(physics.raycast(ray, hit));
        x = x > 1200 ? 0 : x + 7;
    }
}
BENCHMARK(BM_PointerRay)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
