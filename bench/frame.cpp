/*
 * Measures the cost of a whole world step as the number of objects with one small behaviour grows.
 * Creation and the first step come before the timed loop, so the loop times steady frames alone.
 */
#include <benchmark/benchmark.h>

#include "engine/World.h"

namespace {

// A behaviour with a little per-frame work, standing in for a unit's routine.
class Spinner : public sl::Behaviour {
public:
    static constexpr const char* kTypeName = "Spinner";
    void update() override {
        sl::Transform& t = transform();
        t.setLocalPosition(t.localPosition() + sl::Vec3(0.0f, 0.0f, world().time().deltaTime));
    }
};

void BM_FrameOfObjects(benchmark::State& state) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 1.0f / 60.0f;
    for (int i = 0; i < state.range(0); ++i) {
        world.createObject("unit").addComponent<Spinner>();
    }
    world.step(0);  // start() runs here
    for (auto _ : state)
        world.step(0);
    // Counts one item per object per frame: 1000 objects over 50 iterations give 50,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfObjects)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
