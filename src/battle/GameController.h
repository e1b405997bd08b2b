#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/TypeRegistry.h"
#include "presentation/Inertia.h"
#include "presentation/MoveCamera.h"

namespace sl {

// The formation battle from set-up to result: the player places units, Play brings in the level's
// enemy army and orders both sides to attack, and the side left without units loses. Every battle
// ends in a reload of the scene. The current phase is the per-frame step in _action.
class GameController : public Behaviour {
public:
    static constexpr const char* kTypeName = "GameController";
    static void reflect(TypeBuilder<GameController>& t) {
        t.field("_inertia", &GameController::_inertia)
            .field("_moveCamera", &GameController::_moveCamera)
            .field("_textOk", &GameController::_textOk)
            .field("_textPleaseAddStickmen", &GameController::_textPleaseAddStickmen);
        t.op("OnBattlePlay", &GameController::OnBattlePlay)
            .op("ClearPlayerCharacters", &GameController::ClearPlayerCharacters)
            .op("OnRestart", &GameController::OnRestart)
            .op("OnButtonPause", &GameController::OnButtonPause)
            .op("OnButtonResume", &GameController::OnButtonResume)
            .op("SetYouLost", &GameController::SetYouLost)
            .op("SetFightOrder", &GameController::SetFightOrder)
            .op("SetVictoryUI", &GameController::SetVictoryUI)
            .op("SetYouLostUI", &GameController::SetYouLostUI)
            .op("ShowInterstitial", &GameController::ShowInterstitial)
            .op("ReloadLevel", &GameController::ReloadLevel);
    }

    static constexpr const char* kSceneName = "Game";
    static constexpr const char* kArmyPath = "EnemyArmies/EnemyArmyLevel";
    static constexpr float kFightOrderDelay = 0.22f;
    // The army's spawn points need up to 0.1 s to create their units; nothing is judged before.
    static constexpr float kQuietSeconds = 1.0f;
    static constexpr float kVictoryUIDelay = 2.0f;
    static constexpr float kVictoryReloadDelay = 5.0f;
    static constexpr float kDefeatUIDelay = 2.0f;
    static constexpr float kDefeatInterstitialDelay = 2.3f;
    static constexpr float kDefeatReloadDelay = 2.5f;
    // Beyond the last level a win stores it again, or one more with this chance against it.
    static constexpr float kBeyondLastLevelDraw = 0.8f;

    using Step = void (GameController::*)();

    Step _action = &GameController::ActionNoAction;
    Ref<Inertia> _inertia;
    Ref<MoveCamera> _moveCamera;
    float _gameTime = 0;
    std::string _textOk;
    std::string _textPleaseAddStickmen;

    void OnBattlePlay();
    void ClearPlayerCharacters();
    void OnRestart();
    void OnButtonPause();
    void OnButtonResume();
    void SetYouLost();

    // The phases, public so that tests can tell which one runs.
    void ActionNoAction() {}
    void ActionSetupFormation();
    void ActionGame();
    void ActionGameWin() {}
    void ActionGameOver() {}

    // The level a win stores, from the level just won and a uniform draw in [0, 1].
    static int NextLevel(int level, float draw);

    void awake() override;
    void update() override;

private:
    void StartActionSetupFormation();
    void SetFightOrder();
    void SetVictoryUI();
    void SetYouLostUI();
    void ShowInterstitial();
    void ReloadLevel();
    void setCameraEnabled(bool enabled);
    void playBattleStartSound();
};

}  // namespace sl
