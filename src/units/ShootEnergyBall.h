#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Fires an energy ball every 2 seconds, whether or not there is anything to hit.
class ShootEnergyBall : public Behaviour {
public:
    static constexpr const char* kTypeName = "ShootEnergyBall";
    static void reflect(TypeBuilder<ShootEnergyBall>&) {}

    float _timer = 0;

    void update() override;
};

}  // namespace sl
