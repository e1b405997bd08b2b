/*
 * Turns one placed point into one enemy unit in two steps. start() sets up the shared enemy lists
 * and schedules SpawnUnit, which settles the kind, looks up its data, creates the object and adds
 * it to the enemy troops.
 */
#include "opponent/EnemySpawnPoint.h"

#include <string>

#include "engine/World.h"
#include "model/GameFactory.h"
#include "model/GameModel.h"
#include "model/UnitLookupError.h"
#include "model/UnitsRegistry.h"
#include "units/Character.h"

namespace sl {

void EnemySpawnPoint::start() {
    // emplace() discards a list that is already there, so troops added before another point starts
    // would drop out of it; creation is left to the delayed call.
    GameModel::EnemyGoldCollectors.emplace();
    GameModel::EnemyTroops.emplace();
    GameModel::OnOpponentSelectDefenseInvoke();
    invoke("SpawnUnit", world().random().value() * 0.1f);
}

void EnemySpawnPoint::SpawnUnit() {
    if (_unitType == UnitTypes::Random) {
        // Seeded from the millisecond tick: points that draw in the same millisecond agree.
        Random generator = Random::fromTick(world().tickClock());
        constexpr int kMembers = static_cast<int>(EnumTraits<UnitTypes>::names.size());
        _unitType = static_cast<UnitTypes>(generator.range(0, kMembers - 1));
    }
    // Gold miners, and a draw that is still Random, become goblins.
    if (_unitType == UnitTypes::GoldMiner || _unitType == UnitTypes::GoldMinerAlien ||
        _unitType == UnitTypes::Random) {
        _unitType = UnitTypes::Goblin;
    }
    try {
        _currentUnitInfo = UnitsRegistry::UnitsInfo[_unitType];
    } catch (const UnitLookupError& e) {
        world().log().error(std::string("EnemySpawnPoint: ") + e.what());
        return;
    }
    GameObject* unit = GameFactory::CreateGameObject(
        _currentUnitInfo->PrefabPath, transform().position(), transform().rotation());
    if (!unit)
        return;
    if (auto* character = unit->getComponent<Character>())
        character->SetIsEnemy();
    const bool mounted = _unitType == UnitTypes::Cavalry || _unitType == UnitTypes::GoblinCavalry;
    // Multiplies the scale the prefab came with: a mounted unit of scale 1 ends at 1.7, another at
    // 2.
    unit->transform().setLocalScale(unit->transform().localScale() * (mounted ? 1.7f : 2.0f));
    // Counted before this unit is added, so with two troops listed the name ends in 2.
    const std::size_t before = GameModel::EnemyTroops ? GameModel::EnemyTroops->size() : 0;
    unit->setName("Enemy" + std::string(unitTypeName(_unitType)) + std::to_string(before));
    GameModel::AddEnemyTroop(&unit->transform());
}

}  // namespace sl
