#include "engine/ParticleSystemSystem.h"

#include "engine/ParticleSystem.h"
#include "engine/World.h"

namespace sl {

void ParticleSystemSystem::afterUpdate(World& world) {
    const float dt = world.time().deltaTime;
    effects_.forEach([dt](ParticleSystem& effect) { effect.advance(dt); });
}

}  // namespace sl
