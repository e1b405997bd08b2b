/*
 * Keeps the clock of one effect: playSelf() starts it at zero and advance() carries it on until it
 * wraps or stops. play() and stop() walk the object and its descendants and act on each effect
 * found there, while enabling starts only the effect itself.
 */
#include "engine/ParticleSystem.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ParticleSystemSystem.h"
#include "engine/World.h"

namespace sl {

void ParticleSystem::onEnable() {
    world().system<ParticleSystemSystem>().add(*this);
    if (playOnAwake)
        playSelf();  // the children see their own activation
}

void ParticleSystem::onDisable() {
    playing_ = false;
    if (ParticleSystemSystem* system = world().findSystem<ParticleSystemSystem>())
        system->remove(*this);
}

template <class F>
void ParticleSystem::eachInHierarchy(Transform& root, F&& visit) {
    for (const auto& c : root.gameObject().components()) {
        if (auto* effect = dynamic_cast<ParticleSystem*>(c.get()))
            visit(*effect);
    }
    for (Transform* child : root.children())
        eachInHierarchy(*child, visit);
}

void ParticleSystem::play() {
    eachInHierarchy(transform(), [](ParticleSystem& effect) { effect.playSelf(); });
}

void ParticleSystem::stop() {
    eachInHierarchy(transform(), [](ParticleSystem& effect) { effect.playing_ = false; });
}

void ParticleSystem::playSelf() {
    if (playing_ || !isActiveAndEnabled())
        return;
    playing_ = true;
    time_ = 0;
    ++plays_;
    // Scheduled once per component, so a later play() neither repeats nor postpones the
    // destruction.
    if (lifetime > 0 && std::isfinite(lifetime) && !destroyScheduled_) {
        destroyScheduled_ = true;
        world().destroy(gameObject(), lifetime);
    }
}

void ParticleSystem::advance(float deltaSeconds) {
    if (!playing_ || !(deltaSeconds > 0))
        return;
    time_ += deltaSeconds;
    // Written as a negation so that a NaN duration also ends here, before fmod.
    if (!(duration > 0)) {
        time_ = 0;
        if (!loop)
            playing_ = false;
        return;
    }
    if (time_ < duration)
        return;
    if (loop) {
        // Keeps the overshoot: with a duration of 2, a time of 2.5 becomes 0.5.
        time_ = std::fmod(time_, duration);
    } else {
        time_ = duration;
        playing_ = false;
    }
}

}  // namespace sl
