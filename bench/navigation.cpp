#include <benchmark/benchmark.h>

#include "engine/NavAgent.h"
#include "engine/NavObstacle.h"
#include "engine/World.h"

namespace {

// Two crowds of range(0) / 2 agents each, 100 wide in z, walk at each other along x: the player's
// from x = 0 towards x = 500, the enemy's from x = 500 towards x = 0. range(1) is the gap between
// the crowds' fronts at the start (500: as far apart as the castles; small: already meeting);
// range(2) rocks stand across the middle of the field.
void BM_NavigationCrowds(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    const float gap = static_cast<float>(state.range(1));
    const int rocks = static_cast<int>(state.range(2));
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 1.0f / 60.0f;

    constexpr int kAcross = 100;
    const float middle = 250;
    for (int i = 0; i < agents; ++i) {
        const bool player = i % 2 == 0;
        const int k = i / 2;
        const float row = static_cast<float>(k / kAcross) * 1.2f;
        // A little stagger so the crowd is not a perfect lattice.
        const float z = -50.0f + static_cast<float>(k % kAcross) + 0.1f * static_cast<float>(k % 7);
        const float front = middle - gap * 0.5f;
        const float x = player ? front - row : 500.0f - front + row;
        sl::GameObject& o = world.createObject(player ? "knight" : "enemy");
        o.transform().setPosition({x, 0, z});
        o.transform().setEulerAngles({0, player ? 90.0f : -90.0f, 0});
        sl::NavAgent& a = o.addComponent<sl::NavAgent>();
        a.setStoppingDistance(2.5f);
        a.setDestination({player ? 500.0f : 0.0f, 0, z});
    }
    for (int r = 0; r < rocks; ++r) {
        sl::GameObject& rock = world.createObject("rock");
        rock.transform().setPosition(
            {middle, 0, -45.0f + 90.0f * static_cast<float>(r) / static_cast<float>(rocks)});
        rock.addComponent<sl::NavObstacle>().size = {4, 3, 4};
    }
    world.step(0);
    for (auto _ : state)
        world.step(0);
    state.SetItemsProcessed(state.iterations() * agents);
}
BENCHMARK(BM_NavigationCrowds)
    ->ArgNames({"agents", "gap", "rocks"})
    ->Args({2000, 500, 0})
    ->Args({20000, 500, 0})
    ->Args({2000, 2, 0})
    ->Args({20000, 2, 0})
    ->Args({20000, 40, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
