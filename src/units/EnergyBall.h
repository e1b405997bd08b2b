#pragma once

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A homing ball that strikes the nearest enemy unit at the moment it appears.
class EnergyBall : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnergyBall";
    static void reflect(TypeBuilder<EnergyBall>& t) { t.field("_isEnemy", &EnergyBall::_isEnemy); }

    float _timer = 0;
    bool _isEnemy = false;  // set on the template; nothing changes it
    ObjectRef currentTarget;

    // Nearest live unit of the opposing side, earlier entries winning ties; chosen once.
    void findCurrentTarget();

    void start() override;
    void update() override;

private:
    void strike();
};

}  // namespace sl
