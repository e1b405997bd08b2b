#pragma once

#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "model/UnitInfo.h"
#include "model/UnitTypes.h"

namespace sl {

// One pre-placed slot of an enemy army template: creates one unit of its kind shortly after the
// army appears. Costs nothing and gives no orders.
class EnemySpawnPoint : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        float Gold = 0;
    };
    static constexpr const char* kTypeName = "EnemySpawnPoint";
    static void reflect(TypeBuilder<EnemySpawnPoint>& t) {
        t.field("_unitType", &EnemySpawnPoint::_unitType)
            .field("_neededTroopsToAttack", &EnemySpawnPoint::_neededTroopsToAttack);
        t.op("SpawnUnit", &EnemySpawnPoint::SpawnUnit);
    }

    static constexpr auto Gold = worldValue<&State::Gold>;

    UnitTypes _unitType = UnitTypes::Goblin;
    std::int32_t _neededTroopsToAttack = 3;
    float _lastAttackTime = 0;
    std::optional<UnitInfo> _currentUnitInfo;

    void SpawnUnit();

    void start() override;
};

}  // namespace sl
