#include "engine/ParticleSystemSystem.h"

#include "engine/ParticleSystem.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"

namespace sl {

void ParticleSystemSystem::afterUpdate(World& world) {
    const float dt = world.time().deltaTime;
    WorkerPool& pool = world.system<WorkerPool>();
    effects_.tidy();
    const std::size_t n = effects_.slots();
    // An effect's clock is its own: shared out when there are many.
    effects_.hold([&] {
        pool.forRanges(n, [&](std::size_t begin, std::size_t end, std::size_t) {
            constexpr std::size_t kAhead = 8;  // the effects lie apart: ask for them early
            for (std::size_t i = begin; i < end; ++i) {
                if (i + kAhead < end) {
                    if (const auto* next = reinterpret_cast<const char*>(effects_.at(i + kAhead))) {
                        __builtin_prefetch(next);
                        __builtin_prefetch(next + 64);  // past the Component fields
                    }
                }
                if (ParticleSystem* effect = effects_.at(i))
                    effect->advance(dt);
            }
        });
    });
}

}  // namespace sl
