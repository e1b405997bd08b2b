// Component look-ups on an object shaped like a unit: eight components, the one asked for last
// (the walk passes all the others), by its own class, by a base class, missing, and of a class
// the registry does not know.
#include <benchmark/benchmark.h>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Collider.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/NavAgent.h"
#include "engine/ParticleSystem.h"
#include "engine/Rigidbody.h"
#include "engine/World.h"

namespace {

class Unlisted : public sl::Behaviour {};

class UnitShape {
public:
    UnitShape() : world_(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1}), scope_(world_) {
        world_.log().setStderrEnabled(false);
        root_ = &world_.createObject("unit");
        root_->addComponent<sl::Rigidbody>();
        root_->addComponent<sl::NavAgent>();
        root_->addComponent<sl::Animator>();
        root_->addComponent<sl::AudioSource>();
        root_->addComponent<sl::MeshRenderer>();
        root_->addComponent<sl::ParticleSystem>();
        root_->addComponent<Unlisted>();
        root_->addComponent<sl::BoxCollider>();
        // A body of parts below it, as the unit templates have.
        for (int i = 0; i < 6; ++i) {
            sl::GameObject& part = world_.createObject("part", &root_->transform());
            part.addComponent<sl::MeshRenderer>();
            part.addComponent<sl::Animator>();
        }
        world_.createObject("weapon", &root_->transform()).addComponent<sl::BoxCollider>();
        world_.step(0);
    }
    sl::GameObject& root() { return *root_; }

private:
    sl::World world_;
    sl::World::Scope scope_;
    sl::GameObject* root_ = nullptr;
};

void BM_GetComponentOwnClass(benchmark::State& state) {
    UnitShape unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.root().getComponent<sl::BoxCollider>());
}
BENCHMARK(BM_GetComponentOwnClass);

void BM_GetComponentBaseClass(benchmark::State& state) {
    UnitShape unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.root().getComponent<sl::Collider>());
}
BENCHMARK(BM_GetComponentBaseClass);

void BM_GetComponentMissing(benchmark::State& state) {
    UnitShape unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.root().getComponent<sl::Light>());
}
BENCHMARK(BM_GetComponentMissing);

void BM_GetComponentUnlisted(benchmark::State& state) {
    UnitShape unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.root().getComponent<Unlisted>());
}
BENCHMARK(BM_GetComponentUnlisted);

void BM_GetComponentsInChildren(benchmark::State& state) {
    UnitShape unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.root().getComponentsInChildren<sl::Collider>());
}
BENCHMARK(BM_GetComponentsInChildren);

}  // namespace

BENCHMARK_MAIN();
