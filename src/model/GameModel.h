#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/WorldValue.h"
#include "model/GameEvent.h"
#include "model/GameModelState.h"
#include "model/TacticTypes.h"
#include "model/TroopList.h"

namespace sl {

class GoldResource;
class LocationInfo;
class Transform;

// The battle model, which every battle object reads directly. The statics hold nothing themselves:
// each reaches the current world's GameModelState, so every world has its own battle. The unit
// lists hold handles; an entry whose object was destroyed reads as no object.
class GameModel {
public:
    GameModel() = delete;

    // Copies share their buffer until one side writes (units keep the list they last scanned).
    using TroopList = sl::TroopList;

    static constexpr auto Gold = worldValue<&GameModelState::Gold>;
    static constexpr auto PlayerTactic = worldValue<&GameModelState::PlayerTactic>;
    static constexpr auto OpponentTactic = worldValue<&GameModelState::OpponentTactic>;

    static GameEvent OnPlayerTacticChange;
    static GameEvent OnPlayerAttackStart;
    static GameEvent OnPlayerDefenseStart;
    static GameEvent OnPlayerIdleStart;
    static GameEvent OnOpponentTacticChange;
    static GameEvent OnOpponentAttackStart;
    static GameEvent OnOpponentDefenseStart;
    static GameEvent OnOpponentIdleStart;
    static GameEvent OnPressMission;
    // A castle piece marked to win on its fall has fallen; an opponent unit has died.
    static GameEvent OnWinningCastleDestroyed;
    static GameEvent OnEnemyUnitKilled;

    // Absent (nullopt) until the first InitGame.
    static constexpr auto GoldResources = worldValue<&GameModelState::GoldResources>;
    static constexpr auto PlayerGoldCollectors = worldValue<&GameModelState::PlayerGoldCollectors>;
    static constexpr auto PlayerTroops = worldValue<&GameModelState::PlayerTroops>;
    static constexpr auto PlayerAllUnits = worldValue<&GameModelState::PlayerAllUnits>;
    static constexpr auto EnemyGoldCollectors = worldValue<&GameModelState::EnemyGoldCollectors>;
    static constexpr auto EnemyTroops = worldValue<&GameModelState::EnemyTroops>;
    static constexpr auto EnemyAllUnits = worldValue<&GameModelState::EnemyAllUnits>;

    // Where a side's gold collectors hand in a load: set by that side's producer, which owns the
    // side's gold. Empty: the load is lost (with an error in the log).
    static constexpr auto PlayerGoldDelivery = worldValue<&GameModelState::PlayerGoldDelivery>;
    static constexpr auto EnemyGoldDelivery = worldValue<&GameModelState::EnemyGoldDelivery>;

    static constexpr auto LocationInfo = worldValue<&GameModelState::LocationInfo>;
    static constexpr auto EnemyHouseSprite =
        worldValue<&GameModelState::EnemyHouseSprite>;  // sprite name; empty: none
    static constexpr auto CurrentLocationIndex = worldValue<&GameModelState::CurrentLocationIndex>;
    // The campaign zone being played. Kept apart from the stored formation level, which the
    // campaign never changes; castle-battle code reads it where it needs the first or last zone.
    static constexpr auto CurrentZoneIndex = worldValue<&GameModelState::CurrentZoneIndex>;

    // The campaign's first mission (the tutorial): a mission record is being played and it is
    // location 0 of zone 0.
    static bool IsFirstMission() {
        return LocationInfo != nullptr && CurrentZoneIndex == 0 && CurrentLocationIndex == 0;
    }

    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* FIRST_MISSION_PRESSED = "FIRST_MISSION_PRESSED";
    static constexpr const char* TUTORIAL_FINISHED = "TUTORIAL_FINISHED";
    static constexpr std::int32_t MaxLevel = 22;

    // Kept in the current world's preferences, read and written on every access.
    static std::int32_t Level();
    static void SetLevel(std::int32_t value);
    static bool FirstMissionPressed();
    static void SetFirstMissionPressed(bool value);
    static bool TutorialFinished();
    static void SetTutorialFinished(bool value);

    // Side-wide commands: the side's tactic-change event first, then the specific one.
    static void OnPlayerSelectAttackInvoke();
    static void OnPlayerSelectDefenseInvoke();
    static void OnPlayerSelectIdleInvoke();
    static void OnOpponentSelectAttackInvoke();
    static void OnOpponentSelectDefenseInvoke();
    static void OnOpponentSelectIdleInvoke();
    static void OnPressMissionInvoke();

    // A null troop, or lists not created yet, is refused with a logged error.
    static void AddPlayerTroop(Transform* troop);
    static void AddEnemyTroop(Transform* troop);
    static void RegisterPlayerTroopDeath(Transform* troop);
    static void RegisterEnemyTroopDeath(Transform* troop);

    static void InitGame();
    static void ResetGold();
};

}  // namespace sl
