/*
 * Measures one world step with 1000 or 10000 animated units. Each unit gets a sound receiver, an
 * animator and a looping particle system, and the finished world is then stepped over and over.
 * The event in the attack state names an operation that the receiver registers by reflection.
 */
#include <benchmark/benchmark.h>

#include "engine/Animator.h"
#include "engine/AnimatorSystem.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"

namespace {

class Blow : public sl::Behaviour {
public:
    static constexpr const char* kTypeName = "Blow";
    // This name must equal the event's name in the "Attacking" state below, since the text is what
    // links the two.
    static void reflect(sl::TypeBuilder<Blow>& t) { t.op("OnSwordAttackSound", &Blow::hit); }
    void hit() { ++hits; }
    int hits = 0;
};

// One frame of the animation and effect services for a battle of N units, each with the unit
// vocabulary, a sword event and a dust effect, half of them attacking.
void BM_AnimatedUnits(benchmark::State& state) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.types().add<Blow>();
    world.time().fixedStep = 1.0f / 60.0f;
    for (int i = 0; i < state.range(0); ++i) {
        sl::GameObject& o = world.createObject("unit");
        o.addComponent<Blow>();
        auto& a = o.addComponent<sl::Animator>();
        a.addState({"Idle", 2, true, 1, {}});
        a.addState({"Running", 0.5f, true, 1, {}});
        a.addState({"Attacking", 0.8f, true, 1, {{0.5f, "OnSwordAttackSound"}}});
        a.addState({"Spawning", 2, false, 1, {}});
        a.addTransition({"", "Attacking", "Attacking", true});
        a.addTransition({"Attacking", "Running", "Attacking", false});
        a.addTransition({"", "Spawning", "Spawning", true});
        a.addTransition({"Spawning", "Idle", "Spawning", false});
        // Even-numbered units attack, so half of them run the state with the event.
        a.setBool("Attacking", i % 2 == 0);
        o.addComponent<sl::ParticleSystem>().loop = true;
    }
    // One step before timing keeps first-step work out of the measurement.
    world.step(0);
    for (auto _ : state)
        world.step(0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatedUnits)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
