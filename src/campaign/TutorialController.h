#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "model/TutorialControllerShared.h"

namespace sl {

// The tutorial of the first campaign mission: swipe to the enemy castle and back, train two gold
// miners, train three soldiers, give the attack command. Elsewhere it hides its objects and waits.
class TutorialController : public Behaviour, public TutorialControllerShared {
public:
    static constexpr const char* kTypeName = "TutorialController";
    static void reflect(TypeBuilder<TutorialController>& t) {
        t.field("_tutorialText", &TutorialController::_tutorialText)
            .field("_castleIcons", &TutorialController::_castleIcons)
            .field("_tutorialTextPanel", &TutorialController::_tutorialTextPanel)
            .field("_arrowGoldMiner", &TutorialController::_arrowGoldMiner)
            .field("_arrowSoldier", &TutorialController::_arrowSoldier)
            .field("_gameUI", &TutorialController::_gameUI)
            .field("_arrowSwipeR", &TutorialController::_arrowSwipeR)
            .field("_arrowSwipeL", &TutorialController::_arrowSwipeL)
            .field("_unitActions", &TutorialController::_unitActions)
            .field("_arrowAttack", &TutorialController::_arrowAttack)
            .field("_gameUIName", &TutorialController::_gameUIName)
            .field("_unitActionsName", &TutorialController::_unitActionsName);
        t.op("StartNoAction", &TutorialController::StartNoAction)
            .op("StartActionTutorialSwipeLR", &TutorialController::StartActionTutorialSwipeLR)
            .op("StartActionBuildGoldMiner", &TutorialController::StartActionBuildGoldMiner)
            .op("StartActionBuildSoldiers", &TutorialController::StartActionBuildSoldiers)
            .op("StartActionAttack", &TutorialController::StartActionAttack)
            .op("TurnOffGameUI", &TutorialController::TurnOffGameUI)
            .op("EnableUnitActions", &TutorialController::EnableUnitActions)
            .op("HideTutorialText", &TutorialController::HideTutorialText)
            .op("SetTutorialText", &TutorialController::SetTutorialText);
    }

    // Training requests in this battle, counted by the player's production.

    Ref<Text> _tutorialText;
    ObjectRef _castleIcons;
    ObjectRef _tutorialTextPanel;
    ObjectRef _arrowGoldMiner;
    ObjectRef _arrowSoldier;
    ObjectRef _gameUI;
    bool _needToSwipeBack = false;
    ObjectRef _arrowSwipeR;
    ObjectRef _arrowSwipeL;
    ObjectRef _unitActions;
    ObjectRef _arrowAttack;
    // The battle's own panels, looked up by name when the tutorial comes as a template and
    // cannot point at them.
    std::string _gameUIName = "Game panel";
    std::string _unitActionsName = "Tactic buttons";

    // The tutorial battle: first location of the first zone.
    static bool IsTutorialBattle();

    void StartNoAction();
    void StartActionTutorialSwipeLR();
    void StartActionBuildGoldMiner();
    void StartActionBuildSoldiers();
    void StartActionAttack();

    void NoAction() {}
    void ActionTutorialSwipeLR();
    void ActionBuildGoldMiner();
    void ActionBuildSoldiers();
    void ActionAttack() {}

    void DisableAllTutorials();
    void SetTutorialText(const std::string& text);
    void HideTutorialText();
    void TurnOffGameUI();
    void EnableUnitActions();
    void RecieveCommandAttack();

    // The current step's check: tells the steps apart the way comparing the stored call would.
    using Action = void (TutorialController::*)();
    Action currentAction() const { return _tutorialAction; }
    bool subscribed() const { return _subscribed; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    Action _tutorialAction = &TutorialController::NoAction;
    bool _tutorialBattle = false;
    bool _subscribed = false;
};

}  // namespace sl
