#pragma once

#include "engine/ComponentList.h"
#include "engine/ParticleSystem.h"
#include "engine/System.h"

namespace sl {

// Runs the clocks of the playing particle effects on scaled time, after update().
class ParticleSystemSystem : public System {
public:
    void add(ParticleSystem& effect) { effects_.add(effect); }
    void remove(ParticleSystem& effect) { effects_.remove(effect); }
    std::size_t count() const { return effects_.size(); }

    void afterUpdate(World& world) override;

private:
    ComponentList<ParticleSystem, &ParticleSystem::systemListPlace> effects_;
};

}  // namespace sl
