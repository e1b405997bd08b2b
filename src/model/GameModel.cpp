/*
 * Ties the battle model's events to the current world's handler lists and carries out side
 * commands, troop bookkeeping and game setup on that world's state. An attack or defence command
 * stores the side's tactic and then raises two events, whose handlers run before the command
 * returns. InitGame has to come before troops are added or removed, because it creates the lists
 * they go into. The level and the two flags live in the world's preferences instead, and the
 * starting gold is worked out from that level.
 */
#include "model/GameModel.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/World.h"
#include "model/ManagerShared.h"

namespace sl {

// Each event holds only a function pointer that finds the handlers at every use, which is what
// lets constinit set it up before any code runs.
constinit GameEvent GameModel::OnPlayerTacticChange{
    &GameEvent::worldEvent<&GameModelState::OnPlayerTacticChange>};
constinit GameEvent GameModel::OnPlayerAttackStart{
    &GameEvent::worldEvent<&GameModelState::OnPlayerAttackStart>};
constinit GameEvent GameModel::OnPlayerDefenseStart{
    &GameEvent::worldEvent<&GameModelState::OnPlayerDefenseStart>};
constinit GameEvent GameModel::OnPlayerIdleStart{
    &GameEvent::worldEvent<&GameModelState::OnPlayerIdleStart>};
constinit GameEvent GameModel::OnOpponentTacticChange{
    &GameEvent::worldEvent<&GameModelState::OnOpponentTacticChange>};
constinit GameEvent GameModel::OnOpponentAttackStart{
    &GameEvent::worldEvent<&GameModelState::OnOpponentAttackStart>};
constinit GameEvent GameModel::OnOpponentDefenseStart{
    &GameEvent::worldEvent<&GameModelState::OnOpponentDefenseStart>};
constinit GameEvent GameModel::OnOpponentIdleStart{
    &GameEvent::worldEvent<&GameModelState::OnOpponentIdleStart>};
constinit GameEvent GameModel::OnPressMission{
    &GameEvent::worldEvent<&GameModelState::OnPressMission>};
constinit GameEvent GameModel::OnWinningCastleDestroyed{
    &GameEvent::worldEvent<&GameModelState::OnWinningCastleDestroyed>};
constinit GameEvent GameModel::OnEnemyUnitKilled{
    &GameEvent::worldEvent<&GameModelState::OnEnemyUnitKilled>};

// Inside this constructor the names mean the state's own handler lists, not GameModel's events,
// which would look up the very state being made. Subscribed first, these two run before later
// handlers, which therefore see the result in ManagerShared already updated.
GameModelState::GameModelState() {
    OnWinningCastleDestroyed.subscribe(&ManagerShared::RecordWinningCastleDestroyed);
    OnEnemyUnitKilled.subscribe(&ManagerShared::RecordEnemyUnitKilled);
}

namespace {

void logError(const std::string& text) {
    if (World* world = World::current())
        world->log().error(text);
}

// Booleans are stored as 1 and 0; anything else reads as false.
bool readFlag(const char* key) {
    World* world = World::current();
    return world && world->prefs().getInt(key, 0) == 1;
}

void writeFlag(const char* key, bool value) {
    if (World* world = World::current())
        world->prefs().setInt(key, value ? 1 : 0);
}

// Lists a troop in both of its side's lists or in neither. Nothing checks for duplicates, so a
// troop added twice is listed twice.
bool addTroop(std::optional<GameModel::TroopList>& troops,
              std::optional<GameModel::TroopList>& allUnits, Transform* troop, const char* op) {
    // Tested before either list is touched. With a null troop the log says so, even when the lists
    // are absent too.
    if (!troop || !troops || !allUnits) {
        logError(std::string(op) +
                 (troop ? ": the troop lists do not exist before GameModel::InitGame"
                        : ": no troop given"));
        return false;
    }
    // The troop list holds the transform's handle and the all-units list the game object's.
    // removeTroop builds the same two forms to find the entries again.
    troops->push_back(ObjectRef(troop));
    allUnits->push_back(ObjectRef(&troop->gameObject()));
    return true;
}

// Takes out one entry at most; a handle that is not listed changes nothing.
void removeFirst(GameModel::TroopList& list, const ObjectRef& entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

bool removeTroop(std::optional<GameModel::TroopList>& troops,
                 std::optional<GameModel::TroopList>& allUnits, Transform* troop, const char* op) {
    if (!troop || !troops || !allUnits) {
        logError(std::string(op) +
                 (troop ? ": the troop lists do not exist before GameModel::InitGame"
                        : ": no troop given"));
        return false;
    }
    // A troop missing from one list is still removed from the other, and the call succeeds either
    // way.
    removeFirst(*troops, ObjectRef(troop));
    removeFirst(*allUnits, ObjectRef(&troop->gameObject()));
    return true;
}

}  // namespace

std::int32_t GameModel::Level() {
    World* world = World::current();
    // Level 1 stands in both for a missing world and for a level never stored.
    return world ? world->prefs().getInt(LEVEL, 1) : 1;
}

void GameModel::SetLevel(std::int32_t value) {
    if (World* world = World::current())
        world->prefs().setInt(LEVEL, value);
}

bool GameModel::FirstMissionPressed() {
    return readFlag(FIRST_MISSION_PRESSED);
}

void GameModel::SetFirstMissionPressed(bool value) {
    writeFlag(FIRST_MISSION_PRESSED, value);
}

bool GameModel::TutorialFinished() {
    return readFlag(TUTORIAL_FINISHED);
}

void GameModel::SetTutorialFinished(bool value) {
    writeFlag(TUTORIAL_FINISHED, value);
}

void GameModel::OnPlayerSelectAttackInvoke() {
    // Stored before the raises, so handlers of both events already read the new tactic.
    PlayerTactic = TacticTypes::Attack;
    OnPlayerTacticChange.raise();
    OnPlayerAttackStart.raise();
}

void GameModel::OnPlayerSelectDefenseInvoke() {
    PlayerTactic = TacticTypes::Defend;
    OnPlayerTacticChange.raise();
    OnPlayerDefenseStart.raise();
}

void GameModel::OnPlayerSelectIdleInvoke() {
    // PlayerTactic is left alone here, so handlers that read it see the value from the last
    // command or setup.
    OnPlayerTacticChange.raise();
    OnPlayerIdleStart.raise();
}

void GameModel::OnOpponentSelectAttackInvoke() {
    if (World* world = World::current()) {
        world->log().debug(std::string("OnOpponentAttackStart OnOpponentAttackStart != null = ") +
                           (OnOpponentAttackStart.hasSubscribers() ? "True" : "False"));
    }
    OpponentTactic = TacticTypes::Attack;
    OnOpponentTacticChange.raise();
    OnOpponentAttackStart.raise();
}

void GameModel::OnOpponentSelectDefenseInvoke() {
    OpponentTactic = TacticTypes::Defend;
    OnOpponentTacticChange.raise();
    OnOpponentDefenseStart.raise();
}

void GameModel::OnOpponentSelectIdleInvoke() {
    OnOpponentTacticChange.raise();
    OnOpponentIdleStart.raise();
}

void GameModel::OnPressMissionInvoke() {
    OnPressMission.raise();
}

void GameModel::AddPlayerTroop(Transform* troop) {
    addTroop(PlayerTroops, PlayerAllUnits, troop, "AddPlayerTroop");
}

void GameModel::AddEnemyTroop(Transform* troop) {
    addTroop(EnemyTroops, EnemyAllUnits, troop, "AddEnemyTroop");
}

void GameModel::RegisterPlayerTroopDeath(Transform* troop) {
    removeTroop(PlayerTroops, PlayerAllUnits, troop, "RegisterPlayerTroopDeath");
}

void GameModel::RegisterEnemyTroopDeath(Transform* troop) {
    removeTroop(EnemyTroops, EnemyAllUnits, troop, "RegisterEnemyTroopDeath");
}

void GameModel::InitGame() {
    // Uses the stored level, so a new level has to be set before this call to count for the
    // battle's gold.
    ResetGold();
    PlayerTactic = TacticTypes::Defend;
    // emplace also replaces lists left from an earlier battle with empty ones. A copy of a troop
    // list taken before keeps its old entries.
    GoldResources.emplace();
    PlayerGoldCollectors.emplace();
    PlayerTroops.emplace();
    EnemyGoldCollectors.emplace();
    EnemyTroops.emplace();
    PlayerAllUnits.emplace();
    EnemyAllUnits.emplace();
}

void GameModel::ResetGold() {
    // Level 1 gives 1 * 43 + 200 = 243 gold, and level 22 gives 1146.
    Gold = Level() * 43 + 200;
}

}  // namespace sl
