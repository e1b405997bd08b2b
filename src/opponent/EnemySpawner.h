#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "model/UnitInfo.h"
#include "model/UnitTypes.h"

namespace sl {

// The castle battle's computer producer: keeps its own gold, picks a kind, waits a randomised build
// time, pays and creates the unit at the enemy gate, and now and then orders its side to attack.
class EnemySpawner : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        float Gold = 0;
        Ref<EnemySpawner> Instance;
    };
    static constexpr const char* kTypeName = "EnemySpawner";
    // Every castle battle's opponent starts with this; after that only its miners bring gold.
    static constexpr float kStartGold = 100;
    static void reflect(TypeBuilder<EnemySpawner>& t) {
        t.field("_unitTypes", &EnemySpawner::_unitTypes)
            .field("_timerBuildAddMin", &EnemySpawner::_timerBuildAddMin)
            .field("_timerBuildAddMax", &EnemySpawner::_timerBuildAddMax)
            .field("_minGoldMiners", &EnemySpawner::_minGoldMiners)
            .field("_attackInterval", &EnemySpawner::_attackInterval)
            .field("_additionalGoldMinerChance", &EnemySpawner::_additionalGoldMinerChance)
            .field("_enemyIndex", &EnemySpawner::_enemyIndex)
            .field("_neededTroopsToAttack", &EnemySpawner::_neededTroopsToAttack)
            .field("_lastAttackTime", &EnemySpawner::_lastAttackTime)
            .field("_spawnPos", &EnemySpawner::_spawnPos);
        t.op("SpawnUnit", &EnemySpawner::SpawnUnit);
    }

    static constexpr auto Gold = worldValue<&State::Gold>;
    static constexpr auto Instance = worldValue<&State::Instance>;

    std::vector<UnitTypes> _unitTypes;
    ObjectRef enemyParent;
    std::int32_t currentSpawnPosition = 0;
    float _timerBuildAddMin = 7;
    float _timerBuildAddMax = 14;
    std::int32_t _minGoldMiners = 4;
    std::int32_t _attackInterval = 25;
    float _additionalGoldMinerChance = 0;
    std::int32_t _enemyIndex = 0;
    float _timerToSpawn = 0;
    std::int32_t _neededTroopsToAttack = 3;
    float _lastAttackTime = 0;
    std::optional<UnitInfo> _currentUnitInfo;
    ObjectRef _spawnPos;

    void SpawnUnit();

    void awake() override;
    void start() override;
    void update() override;

private:
    void StartBuildNextUnit();
};

}  // namespace sl
