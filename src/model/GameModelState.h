#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentRef.h"
#include "model/GameEvent.h"
#include "model/TacticTypes.h"
#include "model/TroopList.h"

namespace sl {

class GoldResource;
class LocationInfo;

// The battle model's values in one world, at their values of program start. GameModel's statics
// reach the current world's.
struct GameModelState {
    GameModelState();

    std::int32_t Gold = 0;
    TacticTypes PlayerTactic = TacticTypes::Defend;
    TacticTypes OpponentTactic = TacticTypes::Defend;

    GameEvent::Handlers OnPlayerTacticChange;
    GameEvent::Handlers OnPlayerAttackStart;
    GameEvent::Handlers OnPlayerDefenseStart;
    GameEvent::Handlers OnPlayerIdleStart;
    GameEvent::Handlers OnOpponentTacticChange;
    GameEvent::Handlers OnOpponentAttackStart;
    GameEvent::Handlers OnOpponentDefenseStart;
    GameEvent::Handlers OnOpponentIdleStart;
    GameEvent::Handlers OnPressMission;
    // Raised by units. The first handler of each, subscribed as a world's model is made, keeps
    // the castle battle's result (ManagerShared), with or without a castle battle in the scene.
    GameEvent::Handlers OnWinningCastleDestroyed;
    GameEvent::Handlers OnEnemyUnitKilled;

    // Absent (nullopt) until the first InitGame.
    std::optional<std::vector<Ref<GoldResource>>> GoldResources;
    std::optional<TroopList> PlayerGoldCollectors;
    // Adding a player troop enters it here and in PlayerAllUnits, and its death removes it from
    // both.
    std::optional<TroopList> PlayerTroops;
    std::optional<TroopList> PlayerAllUnits;
    std::optional<TroopList> EnemyGoldCollectors;
    std::optional<TroopList> EnemyTroops;
    std::optional<TroopList> EnemyAllUnits;

    std::function<void(std::int32_t)> PlayerGoldDelivery;
    std::function<void(std::int32_t)> EnemyGoldDelivery;
    // The type is qualified because the member of the same name hides it inside this struct.
    std::shared_ptr<sl::LocationInfo> LocationInfo;
    std::string EnemyHouseSprite;
    // Both indices start at 0, the first mission's place, so GameModel::IsFirstMission also tests
    // that LocationInfo is set.
    std::int32_t CurrentLocationIndex = 0;
    std::int32_t CurrentZoneIndex = 0;
};

}  // namespace sl
