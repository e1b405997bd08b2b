/*
 * Runs the computer side's production as a countdown: start() resets the gold and troop lists and
 * picks the first unit, then update() counts its timer down, spawns the unit if gold allows and
 * picks the next one. The pick and its timer pass between these steps in _currentUnitInfo and
 * _timerToSpawn. Attack orders are considered only in a frame where that countdown runs out.
 */
#include "opponent/EnemySpawner.h"

#include <string>

#include "engine/World.h"
#include "model/GameFactory.h"
#include "model/GameModel.h"
#include "model/UnitLookupError.h"
#include "model/UnitsRegistry.h"
#include "units/Character.h"

namespace sl {

void EnemySpawner::awake() {
    enemyParent = ObjectRef(&world().createObject("Enemies"));
    // A position already set on the component wins; the tag lookup is only a fallback.
    if (!_spawnPos)
        _spawnPos = ObjectRef(world().findWithTag("Enemy spawn position"));
}

void EnemySpawner::start() {
    currentSpawnPosition = 0;
    Gold = kStartGold;
    GameModel::EnemyGoldDelivery = [](std::int32_t amount) { Gold += float(amount); };
    GameModel::EnemyGoldCollectors.emplace();
    GameModel::EnemyTroops.emplace();
    // Must follow the emplace of EnemyGoldCollectors, whose size decides whether a miner comes
    // first.
    StartBuildNextUnit();
    Instance = Ref<EnemySpawner>(this);
    GameModel::OnOpponentSelectDefenseInvoke();
    if (_additionalGoldMinerChance == 0)
        _additionalGoldMinerChance = 0.8f;
}

void EnemySpawner::StartBuildNextUnit() {
    Random& random = world().random();
    const std::size_t collectors =
        GameModel::EnemyGoldCollectors ? GameModel::EnemyGoldCollectors->size() : 0;
    bool goldMiner = static_cast<std::int32_t>(collectors) < _minGoldMiners;
    // A higher field value means fewer extra miners: at 0.8 only draws above 0.8 give one.
    if (!goldMiner)
        goldMiner = random.value() > _additionalGoldMinerChance;
    UnitTypes kind;
    if (goldMiner) {
        // The alien zone; the stored formation level has no say in the campaign.
        kind = GameModel::CurrentZoneIndex == 2 ? UnitTypes::GoldMinerAlien : UnitTypes::GoldMiner;
    } else if (_unitTypes.empty()) {
        world().log().error("EnemySpawner: no unit kinds to train besides gold miners");
        // With no unit info SpawnUnit returns before paying, so the longest wait simply leads to
        // another pick.
        _currentUnitInfo.reset();
        _timerToSpawn = _timerBuildAddMax;
        return;
    } else {
        kind = _unitTypes[random.range(0, static_cast<int>(_unitTypes.size()))];
    }
    try {
        _currentUnitInfo = UnitsRegistry::UnitsInfo[kind];
    } catch (const UnitLookupError& e) {
        world().log().error(std::string("EnemySpawner: ") + e.what());
        _currentUnitInfo.reset();
        _timerToSpawn = _timerBuildAddMax;
        return;
    }
    // A draw of 10 plus a BuildTime of 5 waits 15 seconds, or 30 in the first mission.
    _timerToSpawn =
        random.range(_timerBuildAddMin, _timerBuildAddMax) + float(_currentUnitInfo->BuildTime);
    if (GameModel::IsFirstMission())
        _timerToSpawn *= 2;
}

void EnemySpawner::update() {
    _timerToSpawn -= world().time().deltaTime;
    if (!(_timerToSpawn < 0))
        return;
    // Tests only the sign, not the price: 10 gold buys a unit costing 50 and leaves -40, which
    // blocks spawning until deliveries lift it above zero.
    if (Gold > 0)
        SpawnUnit();
    StartBuildNextUnit();
    const double sceneTime = world().time().timeSinceLevelLoad;
    const std::size_t troops = GameModel::EnemyTroops ? GameModel::EnemyTroops->size() : 0;
    // Strictly more: with a threshold of 3, the fourth troop is the first that allows an attack.
    if (static_cast<std::int64_t>(troops) > _neededTroopsToAttack &&
        sceneTime > double(_lastAttackTime) + _attackInterval) {
        world().log().info("A.I. Attack~!!");
        GameModel::OnOpponentSelectAttackInvoke();
        _lastAttackTime = static_cast<float>(sceneTime);
    }
}

void EnemySpawner::SpawnUnit() {
    if (!_currentUnitInfo)
        return;
    Transform* spawn = _spawnPos.transform();
    if (!spawn) {
        world().log().error("EnemySpawner: no \"Enemy spawn position\" to create units at");
        return;
    }
    Gold -= float(_currentUnitInfo->TroopCosts);
    GameObject* unit = GameFactory::CreateGameObject(_currentUnitInfo->PrefabPath,
                                                     spawn->position(), spawn->rotation());
    if (!unit)
        return;
    if (auto* character = unit->getComponent<Character>()) {
        character->SetIsEnemy();
        character->SetResourceGatePosition(spawn);
        character->JoinCastleBattle();
    }
    unit->transform().setLocalScale(unit->transform().localScale() * 2.0f);
    unit->transform().setParent(enemyParent.transform());
    GameModel::AddEnemyTroop(&unit->transform());
}

}  // namespace sl
