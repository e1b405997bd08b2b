/*
 * Runs a battle as a small state machine: update calls the member function held in _action, and
 * the phases replace it as the battle moves on. awake repairs the stored level and enters set-up,
 * OnBattlePlay creates the enemy army and switches to ActionGame, and that phase watches the two
 * troop lists in GameModel until one is empty. The result then follows through delayed invokes by
 * operation name, ending in ReloadLevel. Screens, grid, camera and sounds are optional here: each
 * is looked up and skipped when absent.
 */
#include "battle/GameController.h"

#include <exception>
#include <string>

#include "battle/FormationButtonsVisuals.h"
#include "battle/GameUI.h"
#include "battle/NotificationIntegration.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "model/GameFactory.h"
#include "model/GameModel.h"
#include "model/UnitsRegistry.h"
#include "platform/AnalyticsIntegration.h"
#include "platform/AndroidPlatformAPI.h"
#include "platform/InterstitialIntegration.h"
#include "presentation/GameSounds.h"
#include "presentation/Inertia.h"
#include "presentation/MoveCamera.h"
#include "presentation/TerrainVisuals.h"

namespace sl {

// A win below MaxLevel gives the next level, so MaxLevel - 1 leads to MaxLevel. At MaxLevel a draw
// of 0.9 gives MaxLevel + 1, while 0.5, or exactly 0.8, gives MaxLevel again.
int GameController::NextLevel(int level, float draw) {
    if (level > GameModel::MaxLevel - 1)
        return draw > kBeyondLastLevelDraw ? GameModel::MaxLevel + 1 : GameModel::MaxLevel;
    return level + 1;
}

void GameController::awake() {
    // The SDK addresses its callbacks to this object by the name announced here.
    try {
        // A failed SDK start is only logged, so the game still runs without it.
        AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo());
    } catch (const std::exception& e) {
        world().log().debug(std::string("publisher SDK init failed: ") + e.what());
    }
    AnalyticsIntegration::Init();
    world().time().timeScale = 1;
    // NextLevel can store MaxLevel + 1; this brings it back to the last level before set-up reads
    // it.
    if (GameModel::Level() > GameModel::MaxLevel)
        GameModel::SetLevel(GameModel::MaxLevel);
    // Only a damaged store holds such a level; it would lock every unit and have no army.
    if (const int stored = GameModel::Level(); stored < 1) {
        world().log().error("GameController: stored level " + std::to_string(stored) +
                            " is below 1; playing level 1");
        GameModel::SetLevel(1);
    }
    GameModel::InitGame();
    AnalyticsIntegration::Init();
    UnitsRegistry::Init();
    StartActionSetupFormation();
    AnalyticsIntegration::LogEvent(
        AndroidPlatformAPI::levelEventInfo("EnterLevel", GameModel::Level()));
}

void GameController::update() {
    (this->*_action)();
}

void GameController::StartActionSetupFormation() {
    _action = &GameController::ActionSetupFormation;
}

void GameController::ActionSetupFormation() {
    if (GameUI* ui = GameUI::Instance.get())
        ui->UpdateGold();
}

void GameController::ClearPlayerCharacters() {
    if (GameModel::PlayerTroops) {
        GameModel::TroopList& troops = *GameModel::PlayerTroops;
        while (!troops.empty()) {
            ObjectRef last = troops.back();
            // The entry leaves the list before its unit is destroyed, so the loop shrinks the list
            // on each pass even when the unit is already gone.
            troops.pop_back();
            if (GameObject* unit = last.get())
                world().destroy(*unit);
        }
    }
    if (FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get())
        grid->RestartButtons();
    else
        world().log().error("GameController: no formation grid to restart");
    GameModel::ResetGold();
    const std::size_t left = GameModel::PlayerTroops ? GameModel::PlayerTroops->size() : 0;
    world().log().info(" GameModel.PlayerTroops = " + std::to_string(left));
}

void GameController::OnBattlePlay() {
    // A list that was never created counts as no troops, just like an empty one.
    if (!GameModel::PlayerTroops || GameModel::PlayerTroops->empty()) {
        NotificationIntegration::ShowNotification("", _textPleaseAddStickmen, _textOk);
        return;
    }
    // Level 12, for example, asks for "EnemyArmies/EnemyArmyLevel12".
    const std::string army = kArmyPath + std::to_string(GameModel::Level());
    // This comes before the screen, grid and phase change, so a failure leaves the set-up phase as
    // it was and Play can be pressed again.
    if (!GameFactory::CreateGameObject(army, Vec3(0, 0, 0))) {
        // The factory has logged why; the battle cannot start without an opponent.
        return;
    }
    if (GameUI* ui = GameUI::Instance.get())
        ui->SetBattleUI();
    if (FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get())
        grid->HideButtons();
    else
        world().log().error("GameController: no formation grid to hide");
    // The order falls inside the quiet second of ActionGame, so both sides have it before any
    // result is judged.
    invoke("SetFightOrder", kFightOrderDelay);
    setCameraEnabled(true);
    _action = &GameController::ActionGame;
    playBattleStartSound();
}

void GameController::SetFightOrder() {
    GameModel::OnPlayerSelectAttackInvoke();
    GameModel::OnOpponentSelectAttackInvoke();
}

void GameController::ActionGame() {
    // Time counts only while this phase runs, so time spent placing units does not shorten the
    // quiet second.
    _gameTime += world().time().deltaTime;
    if (_gameTime <= kQuietSeconds)
        return;
    // Victory first: a battle whose last units fall together is won.
    if (!GameModel::EnemyTroops || GameModel::EnemyTroops->empty()) {
        invoke("SetVictoryUI", kVictoryUIDelay);
        GameModel::OnPlayerSelectIdleInvoke();
        invoke("ReloadLevel", kVictoryReloadDelay);
        const int level = GameModel::Level();
        // The random source is asked only when NextLevel will use the draw; below the last level
        // the 0 is ignored.
        const float draw = level > GameModel::MaxLevel - 1 ? world().random().value() : 0.0f;
        // The new level is stored at once, not at the reload, so the reloaded scene starts on it.
        GameModel::SetLevel(NextLevel(level, draw));
        TerrainVisuals::NewValues();
        // Leaving this phase keeps the next frame from seeing the empty list again and scheduling
        // a second victory.
        _action = &GameController::ActionGameWin;
    } else if (!GameModel::PlayerTroops || GameModel::PlayerTroops->empty()) {
        SetYouLost();
    }
}

void GameController::SetYouLost() {
    // This is also a registered operation, so it can be called while OnButtonPause holds the time
    // scale at 0.
    world().time().timeScale = 1;
    invoke("SetYouLostUI", kDefeatUIDelay);
    invoke("ShowInterstitial", kDefeatInterstitialDelay);
    // The delays run in order: screen at 2.0, interstitial at 2.3, reload at 2.5. The stored level
    // is not touched, so the same level is played again.
    invoke("ReloadLevel", kDefeatReloadDelay);
    GameModel::OnOpponentSelectIdleInvoke();
    _action = &GameController::ActionGameOver;
}

void GameController::SetVictoryUI() {
    if (GameUI* ui = GameUI::Instance.get())
        ui->SetVictoryUI();
    InterstitialIntegration::ShowVideoAdCompleteLevel();
    AnalyticsIntegration::LogEvent(
        AndroidPlatformAPI::levelEventInfo("CompleteLevel", GameModel::Level()));
}

void GameController::SetYouLostUI() {
    if (GameUI* ui = GameUI::Instance.get())
        ui->SetYouLostUI();
    InterstitialIntegration::ShowVideoAdFailLevel();
    AnalyticsIntegration::LogEvent(
        AndroidPlatformAPI::levelEventInfo("FailedLevel", GameModel::Level()));
}

void GameController::ShowInterstitial() {
    InterstitialIntegration::ShowInterstial();
}

void GameController::ReloadLevel() {
    world().loadScene(kSceneName);
}

void GameController::OnRestart() {
    if (GameUI* ui = GameUI::Instance.get())
        ui->SetBlackOverlay();
    ReloadLevel();
}

// The phase in _action stays as it is, so OnButtonResume only has to restore time, camera and
// screen for the battle to go on.
void GameController::OnButtonPause() {
    world().time().timeScale = 0;
    setCameraEnabled(false);
    if (GameUI* ui = GameUI::Instance.get())
        ui->SetPausedUI();
    InterstitialIntegration::ShowInsertAds();
}

void GameController::OnButtonResume() {
    world().time().timeScale = 1;
    setCameraEnabled(true);
    if (GameUI* ui = GameUI::Instance.get())
        ui->SetBattleUI();
}

void GameController::setCameraEnabled(bool enabled) {
    if (Inertia* inertia = _inertia.get())
        inertia->setEnabled(enabled);
    if (MoveCamera* mover = _moveCamera.get())
        mover->setEnabled(enabled);
}

void GameController::playBattleStartSound() {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->BattleStartSound(1.0f);
}

}  // namespace sl
