// Look-ups by tag in a battle-sized scene: N units with their body parts (untagged), half of them
// "Knight", half "Enemy", and six castle pieces. The castle manager asks for every tag each frame
// and a networked unit asks for the castle pieces once per frame. The walks over every object are
// how these look-ups were answered before the world kept its tag index.
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/World.h"

namespace {

class Battlefield {
public:
    explicit Battlefield(int units)
        : world_(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1}), scope_(world_) {
        world_.log().setStderrEnabled(false);
        for (int i = 0; i < units; ++i) {
            sl::GameObject& unit = world_.createObject("unit");
            unit.setTag(i % 2 ? "Knight" : "Enemy");
            for (int p = 0; p < 4; ++p)
                world_.createObject("part", &unit.transform());
        }
        for (int i = 0; i < 6; ++i)
            world_.createObject("piece").setTag("Enemy Castle");
        world_.step(0);
    }
    sl::World& world() { return world_; }

private:
    sl::World world_;
    sl::World::Scope scope_;
};

void BM_CastlePiecesByTag(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(field.world().findGameObjectsWithTag("Enemy Castle"));
}
BENCHMARK(BM_CastlePiecesByTag)->Arg(1000)->Arg(10000);

void BM_OneSideByTag(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(field.world().findGameObjectsWithTag("Knight"));
}
BENCHMARK(BM_OneSideByTag)->Arg(1000)->Arg(10000);

void BM_FirstWithTag(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(field.world().findWithTag("Enemy Castle"));
}
BENCHMARK(BM_FirstWithTag)->Arg(1000)->Arg(10000);

std::vector<sl::GameObject*> walk(const sl::World& world, std::string_view tag) {
    std::vector<sl::GameObject*> out;
    for (sl::GameObject* o : world.objects()) {
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag)
            out.push_back(o);
    }
    return out;
}

void BM_CastlePiecesByWalk(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(field.world(), "Enemy Castle"));
}
BENCHMARK(BM_CastlePiecesByWalk)->Arg(1000)->Arg(10000);

void BM_OneSideByWalk(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(walk(field.world(), "Knight"));
}
BENCHMARK(BM_OneSideByWalk)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
