#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "model/GameEvent.h"
#include "model/TacticTypes.h"
#include "model/TroopList.h"

namespace sl {

class GoldResource;
class LocationInfo;
class Transform;

// The battle model: process-wide state every battle object reads directly. Statics only.
// The unit lists hold handles; an entry whose object was destroyed reads as no object.
class GameModel {
public:
    GameModel() = delete;

    // Copies share their buffer until one side writes (units keep the list they last scanned).
    using TroopList = sl::TroopList;

    static std::int32_t Gold;
    static TacticTypes PlayerTactic;
    static TacticTypes OpponentTactic;

    static GameEvent OnPlayerTacticChange;
    static GameEvent OnPlayerAttackStart;
    static GameEvent OnPlayerDefenseStart;
    static GameEvent OnPlayerIdleStart;
    static GameEvent OnOpponentTacticChange;
    static GameEvent OnOpponentAttackStart;
    static GameEvent OnOpponentDefenseStart;
    static GameEvent OnOpponentIdleStart;
    static GameEvent OnPressMission;

    // Absent (nullopt) until the first InitGame.
    static std::optional<std::vector<Ref<GoldResource>>> GoldResources;
    static std::optional<TroopList> PlayerGoldCollectors;
    static std::optional<TroopList> PlayerTroops;
    static std::optional<TroopList> PlayerAllUnits;
    static std::optional<TroopList> EnemyGoldCollectors;
    static std::optional<TroopList> EnemyTroops;
    static std::optional<TroopList> EnemyAllUnits;

    // Where a side's gold collectors hand in a load: set by that side's producer, which owns the
    // side's gold. Empty: the load is lost (with an error in the log).
    static std::function<void(std::int32_t)> PlayerGoldDelivery;
    static std::function<void(std::int32_t)> EnemyGoldDelivery;

    static std::shared_ptr<sl::LocationInfo> LocationInfo;
    static std::string EnemyHouseSprite;  // sprite name; empty: none
    static std::int32_t CurrentLocationIndex;
    // The campaign zone being played. Kept apart from the stored formation level, which the
    // campaign never changes; castle-battle code reads it where it needs the first or last zone.
    static std::int32_t CurrentZoneIndex;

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

    // Everything back to program start, events included (tests, a fresh run).
    static void ResetForTests();
};

}  // namespace sl
