// Formation battles at scale: one simulation step with N against N units, and a whole battle,
// each with the literal target walk and with the target index, side by side.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "battle/Manager.h"
#include "engine/ObjectPool.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "model/GameEvent.h"
#include "model/GameModel.h"
#include "presentation/HUDFPS.h"
#include "runner/RunnerOptions.h"
#include "runner/ScenarioRunner.h"
#include "runner/TraceWriter.h"
#include "units/Character.h"
#include "units/TargetSearchSystem.h"

namespace {

// Kinds both armies field, in turn along each rank.
constexpr std::array<const char*, 10> kKinds{"UnarmedKnight", "ShieldKnight", "Archer", "Goblin",
                                             "Cavalry",       "Bot",          "Giant",  "Wizard",
                                             "EnemyViking",   "GoblinCavalry"};

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 2.0f;  // between neighbours in a rank and between ranks
constexpr float kGap = 40.0f;     // between the two front ranks
// Frames between two scans of one unit (0.444 s at 60 frames per second). Units that got their
// order together scan together, so steps are timed over whole periods.
constexpr int kScanPeriod = 27;

// Heap bytes in use (freed memory kept by the allocators does not count).
double heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    const sl::ObjectPool::Usage pooled = sl::ObjectPool::usage();
    return static_cast<double>(info.uordblks + info.hblkhd) - static_cast<double>(pooled.fromHeap) +
           static_cast<double>(pooled.inUse);
}

// Two square formations of `perSide` units facing each other across kGap, both ordered to
// attack, stepped until every unit has run its first target scan.
class FormationBattle {
public:
    FormationBattle(int perSide, sl::TargetSearch search)
        : owned_(std::make_unique<sl::World>(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 7})),
          world_(*owned_) {
        build(perSide, search);
    }
    // In a world made elsewhere (a game session's).
    FormationBattle(sl::World& world, int perSide, sl::TargetSearch search) : world_(world) {
        build(perSide, search);
    }

    sl::World& world() { return world_; }
    double bytesPerUnit() const { return bytesPerUnit_; }
    std::size_t alive(bool enemy) const {
        const auto& list = enemy ? sl::GameModel::EnemyAllUnits : sl::GameModel::PlayerAllUnits;
        return list ? list->size() : 0;
    }

private:
    void build(int perSide, sl::TargetSearch search) {
        sl::World::Scope scope(world_);
        // No frame-rate meter runs here (fps stays 0): wizards never summon, so the armies keep
        // their size.
        sl::registerGameTypes(world_.types());
        world_.log().setStderrEnabled(false);
        world_.time().fixedStep = kFrame;
        world_.system<sl::TargetSearchSystem>().setMode(search);
        sl::GameModel::InitGame();

        const double before = heapBytes();
        const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(perSide))));
        const float width = static_cast<float>(across - 1) * kSpacing;
        for (int side = 0; side < 2; ++side) {
            const bool enemy = side == 1;
            for (int i = 0; i < perSide; ++i) {
                const int rank = i / across;
                const int file = i % across;
                const float x = static_cast<float>(file) * kSpacing - width * 0.5f;
                const float depth = kGap * 0.5f + static_cast<float>(rank) * kSpacing;
                const sl::Vec3 at(x, 0, enemy ? depth : -depth);
                const std::string kind = kKinds[static_cast<std::size_t>(i + side) % kKinds.size()];
                sl::GameObject* unit = world_.instantiate("Units/" + kind, at);
                if (!unit)
                    continue;
                auto* character = unit->getComponent<sl::Character>();
                if (enemy) {
                    character->SetIsEnemy();
                    sl::GameModel::AddEnemyTroop(&unit->transform());
                } else {
                    sl::GameModel::AddPlayerTroop(&unit->transform());
                }
            }
        }
        world_.step(0);  // creation steps
        sl::GameModel::OnPlayerSelectAttackInvoke();
        sl::GameModel::OnOpponentSelectAttackInvoke();
        // Past the first scan interval: every unit holds a target and walks.
        for (int i = 0; i < 30; ++i)
            world_.step(0);
        bytesPerUnit_ = (heapBytes() - before) / (2.0 * perSide);
    }

    std::unique_ptr<sl::World> owned_;
    sl::World& world_;
    double bytesPerUnit_ = 0;
};

// The same battle as the game plays it: in the world of the runner's game session, stepped by
// the session's frames with the runner's trace (formatted, then dropped) and its log listener
// taking every line, debug lines included.
class ProductBattle {
public:
    explicit ProductBattle(int perSide)
        : runner_(options(), trace_, std::cerr),
          battle_(runner_.world(), perSide, sl::TargetSearch::Indexed) {}
    sl::World& world() { return runner_.world(); }
    void step() { runner_.session().frame(); }

private:
    static sl::RunnerOptions options() {
        sl::RunnerOptions o;
        o.headless = true;
        o.seed = 7;
        o.prefsPath = "";  // in memory
        o.assetsDir = SIEGELINE_ASSETS_DIR;
        return o;
    }
    std::ofstream discard_;  // never opened
    sl::TraceWriter trace_{discard_};
    sl::ScenarioRunner runner_;
    FormationBattle battle_;
};

sl::TargetSearch searchOf(const benchmark::State& state) {
    return state.range(1) == 0 ? sl::TargetSearch::Literal : sl::TargetSearch::Indexed;
}

// One step of the battle; the battle goes on from step to step, so later iterations see units
// closer together.
void BM_FormationStep(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    FormationBattle battle(perSide, searchOf(state));
    sl::World& world = battle.world();
    sl::TargetSearchSystem& search = world.system<sl::TargetSearchSystem>();
    const auto scansBefore = search.counters();
    for (auto _ : state)
        world.step(0);
    const auto scans = search.counters();
    const double steps = static_cast<double>(state.iterations());
    state.counters["scans_per_step"] =
        static_cast<double>(scans.literal + scans.indexed - scansBefore.literal -
                            scansBefore.indexed) /
        steps;
    state.counters["index_bytes_per_unit"] =
        static_cast<double>(search.memoryBytes()) / (2.0 * perSide);
    state.counters["heap_bytes_per_unit"] = battle.bytesPerUnit();
    state.counters["units_left"] = static_cast<double>(battle.alive(false) + battle.alive(true));
    state.SetItemsProcessed(state.iterations() * 2 * perSide);
}
BENCHMARK(BM_FormationStep)
    ->ArgNames({"perSide", "indexed"})
    ->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1}})
    ->Iterations(2 * kScanPeriod)
    ->Unit(benchmark::kMillisecond);

// Only the searches: every unit's attack-mode scan once (what a battle spreads over one scan
// interval), on the battle as it stands after the first scans, each round in a fresh frame so
// that the index is built anew for it.
void BM_ScanRound(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    FormationBattle battle(perSide, searchOf(state));
    sl::World& world = battle.world();
    sl::World::Scope scope(world);
    sl::TargetSearchSystem& search = world.system<sl::TargetSearchSystem>();
    std::vector<sl::Character*> units = world.findObjectsOfType<sl::Character>();
    for (auto _ : state) {
        search.beginFrame(world);
        for (sl::Character* unit : units) {
            const auto& list =
                unit->_isEnemy ? sl::GameModel::PlayerAllUnits : sl::GameModel::EnemyAllUnits;
            benchmark::DoNotOptimize(
                search.attackScan(*list, unit->transform().position(), unit->currentTarget));
        }
        search.afterUpdate(world);
    }
    state.counters["ns_per_scan"] = benchmark::Counter(
        static_cast<double>(units.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(units.size()));
}
BENCHMARK(BM_ScanRound)
    ->ArgNames({"perSide", "indexed"})
    ->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The whole battle at 60 steps per game second until one side is gone (or ten game minutes).
void BM_WholeBattle(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<FormationBattle>(perSide, searchOf(state));
        state.ResumeTiming();
        sl::World& world = battle->world();
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t steps = 0;
        while (battle->alive(false) > 0 && battle->alive(true) > 0 && world.time().time < 600) {
            world.step(0);
            ++steps;
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["steps"] = static_cast<double>(steps);
        state.counters["game_seconds"] = world.time().time;
        state.counters["steps_per_second"] = static_cast<double>(steps) / wall;
        state.counters["player_left"] = static_cast<double>(battle->alive(false));
        state.counters["enemy_left"] = static_cast<double>(battle->alive(true));
        state.PauseTiming();
        battle.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeBattle)
    ->ArgNames({"perSide", "indexed"})
    ->ArgsProduct({{1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A unit leaving and another joining, as far as the order events see it: with N listed, the
// oldest registration goes and a new one comes at the end.
class Receiver : public sl::Behaviour {
public:
    void Heard() { ++heard; }
    int heard = 0;
};

void BM_UnitsLeaveAndJoin(benchmark::State& state) {
    const int listed = static_cast<int>(state.range(0));
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 7});
    sl::World::Scope scope(world);
    sl::GameEvent event;
    std::vector<Receiver*> receivers;
    for (int i = 0; i < listed; ++i) {
        receivers.push_back(&world.createObject("receiver").addComponent<Receiver>());
        event.subscribe(*receivers.back(), &Receiver::Heard);
    }
    std::size_t oldest = 0;
    for (auto _ : state) {
        Receiver& r = *receivers[oldest];
        event.unsubscribe(r, &Receiver::Heard);
        event.subscribe(r, &Receiver::Heard);
        oldest = (oldest + 1) % receivers.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnitsLeaveAndJoin)->ArgName("listed")->Arg(1000)->Arg(10000)->Arg(20000);

// ---- The step table: one core against all cores, in one run

// Runs on one processor of those allowed while alive.
class OneCore {
public:
    OneCore() {
        pthread_getaffinity_np(pthread_self(), sizeof(all_), &all_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
            if (CPU_ISSET(cpu, &all_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    }
    ~OneCore() { pthread_setaffinity_np(pthread_self(), sizeof(all_), &all_); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t all_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Milliseconds a step over one scan period.
double timedPeriod(sl::World& world) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScanPeriod; ++i)
        world.step(0);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           kScanPeriod;
}

double timedPeriod(ProductBattle& battle) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kScanPeriod; ++i)
        battle.step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() /
           kScanPeriod;
}

// bench_battle --table [sizes per side, comma separated] [repetitions] [workers, default all]:
// for each size one battle,
// stepped in turns of a scan period with one worker pinned to one core, with one worker on all
// cores (the path without sharing), with every core's worker, and (without a number of workers
// given) with the pool left to use the processors the machine has idle; then the same battle
// through the game's own path (ProductBattle) with one worker and with every core's; the median
// of each.
int stepTable(const std::vector<int>& sizes, int repetitions, unsigned workers) {
    const unsigned machine = workers > 0 ? workers : sl::WorkerPool::machineWorkers();
    std::printf("formation battle step (indexed search), median of %d scan periods of %d steps\n",
                repetitions, kScanPeriod);
    std::printf(
        "| per side | 1 core, 1 worker | %u cores, 1 worker | %u cores, %u workers | "
        "speed-up | %u cores, as many as idle | threads used | steps per second, "
        "fastest | game path, 1 worker | game path, %u workers | bytes a unit |\n",
        machine, machine, machine, machine, machine);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int perSide : sizes) {
        FormationBattle battle(perSide, sl::TargetSearch::Indexed);
        sl::World& world = battle.world();
        sl::WorkerPool& pool = world.system<sl::WorkerPool>();
        std::vector<double> oneCore, oneWorker, shared, adapted, used;
        for (int r = 0; r < repetitions; ++r) {
            pool.setWorkers(1);
            {
                OneCore pinned;
                oneCore.push_back(timedPeriod(world));
            }
            oneWorker.push_back(timedPeriod(world));
            pool.setWorkers(machine);
            shared.push_back(timedPeriod(world));
            if (workers == 0) {
                pool.setWorkers(0);
                adapted.push_back(timedPeriod(world));
                used.push_back(pool.activeWorkers());
            }
        }
        const double a = median(oneCore);
        const double b = median(oneWorker);
        const double c = median(shared);
        const double d = adapted.empty() ? c : median(adapted);
        const double bytes = battle.bytesPerUnit();
        std::vector<double> productOne, productAll;
        {
            ProductBattle product(perSide);
            sl::WorkerPool& productPool = product.world().system<sl::WorkerPool>();
            for (int r = 0; r < repetitions; ++r) {
                productPool.setWorkers(1);
                productOne.push_back(timedPeriod(product));
                productPool.setWorkers(machine);
                productAll.push_back(timedPeriod(product));
            }
        }
        std::printf(
            "| %d | %.2f ms | %.2f ms | %.2f ms | %.2fx | %.2f ms | %.0f | %.0f | %.2f ms | %.2f "
            "ms "
            "| %.0f |\n",
            perSide, a, b, c, b / c, d, used.empty() ? machine : median(used),
            1000.0 / std::min({b, c, d}), median(productOne), median(productAll), bytes);
        std::fflush(stdout);
    }
    return 0;
}

// bench_battle --steps size steps [workers]: one battle of `size` a side stepped `steps` times
// with a fixed number of workers (all the processors by default), for a profiler to look at.
int stepsOnly(int perSide, int steps, unsigned workers) {
    FormationBattle battle(perSide, sl::TargetSearch::Indexed);
    sl::World& world = battle.world();
    world.system<sl::WorkerPool>().setWorkers(workers > 0 ? workers
                                                          : sl::WorkerPool::machineWorkers());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i)
        world.step(0);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d a side, %d steps, %u workers: %.2f ms a step\n", perSide, steps,
                world.system<sl::WorkerPool>().workers(), ms / std::max(1, steps));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--steps") == 0) {
        const int perSide = std::atoi(argv[2]);
        const int steps = std::atoi(argv[3]);
        if (perSide <= 0 || steps <= 0) {
            std::fprintf(stderr, "--steps: size and steps are whole numbers above 0\n");
            return 2;
        }
        const unsigned workers =
            argc >= 5 ? static_cast<unsigned>(std::max(0, std::atoi(argv[4]))) : 0;
        return stepsOnly(perSide, steps, workers);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--table") == 0) {
        std::vector<int> sizes{1000, 10000, 50000};
        int repetitions = 5;
        if (argc >= 3) {
            sizes.clear();
            for (const char* p = argv[2]; *p;) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p || n <= 0) {
                    std::fprintf(stderr, "sizes: whole numbers above 0, comma separated\n");
                    return 2;
                }
                sizes.push_back(static_cast<int>(n));
                p = *end == ',' ? end + 1 : end;
            }
        }
        if (argc >= 4)
            repetitions = std::max(1, std::atoi(argv[3]));
        const unsigned workers =
            argc >= 5 ? static_cast<unsigned>(std::max(0, std::atoi(argv[4]))) : 0;
        return stepTable(sizes, repetitions, workers);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
