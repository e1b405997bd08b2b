/*
 * Walks the player through the tutorial battle as a chain of steps. A Start... method shows the
 * step's arrow and puts its check into _tutorialAction, which update() runs each frame. When a
 * check is met it goes back to NoAction and schedules the next step with a delayed invoke() by
 * operation name, so those names must match the ones registered in reflect(). The attack step has
 * an empty check and ends through the OnPlayerAttackStart event instead.
 */
#include "campaign/TutorialController.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "presentation/Inertia.h"

namespace sl {

namespace {

void show(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get())
        o->setActive(shown);
}

// Inactive objects too: the battle's panels may be hidden when the tutorial starts.
ObjectRef findByName(World& world, const std::string& name) {
    // Without this an empty name would match the first unnamed object.
    if (name.empty())
        return {};
    for (GameObject* o : world.objects()) {
        if (!o->destroyed() && o->name() == name)
            return ObjectRef(o);
    }
    return {};
}

}  // namespace

bool TutorialController::IsTutorialBattle() {
    // The zone stands where a formation level would (the stored level is never 0), and the same
    // test the castle battle uses, which leaves the production panel to the tutorial there.
    return GameModel::IsFirstMission();
}

void TutorialController::awake() {
    // A reference that is already set wins over the lookup by name.
    if (!_gameUI.get())
        _gameUI = findByName(world(), _gameUIName);
    if (!_unitActions.get())
        _unitActions = findByName(world(), _unitActionsName);
    TrainedGoldMiners = 0;
    TrainedSoldiers = 0;
    // Comes before the battle test, so the arrows, icons and text are hidden in other battles too.
    StartNoAction();
    _tutorialBattle = IsTutorialBattle();
    if (!_tutorialBattle)
        return;
    // The panel is hidden twice, the second time just after the swipe step starts at 1.5 s, so it
    // goes away again if something showed it in between.
    invoke("TurnOffGameUI", 0.1f);
    invoke("TurnOffGameUI", 1.6f);
    invoke("StartActionTutorialSwipeLR", 1.5f);
    show(_unitActions, false);
    // onEnable() does nothing while _tutorialBattle is false, so an enable that came before this
    // point has not subscribed; it is made up for here. _subscribed keeps a later onEnable() from
    // subscribing twice.
    if (!_subscribed && enabled() && gameObject().activeInHierarchy())
        onEnable();
}

void TutorialController::onEnable() {
    if (!_tutorialBattle || _subscribed)
        return;
    GameModel::OnPlayerAttackStart.subscribe(*this, &TutorialController::RecieveCommandAttack);
    _subscribed = true;
}

void TutorialController::onDisable() {
    if (!_subscribed)
        return;
    GameModel::OnPlayerAttackStart.unsubscribe(*this, &TutorialController::RecieveCommandAttack);
    _subscribed = false;
}

void TutorialController::update() {
    (this->*_tutorialAction)();
}

// Leaves _gameUI and _unitActions alone, so the panels a step has opened stay usable between
// steps.
void TutorialController::DisableAllTutorials() {
    HideTutorialText();
    show(_castleIcons, false);
    show(_arrowSoldier, false);
    show(_arrowGoldMiner, false);
    show(_arrowSwipeR, false);
    show(_arrowSwipeL, false);
    show(_arrowAttack, false);
}

void TutorialController::StartNoAction() {
    _tutorialAction = &TutorialController::NoAction;
    DisableAllTutorials();
}

void TutorialController::SetTutorialText(const std::string& text) {
    if (Text* label = _tutorialText.get())
        label->setText(text);
    show(_tutorialTextPanel, true);
}

void TutorialController::HideTutorialText() {
    show(_tutorialTextPanel, false);
}

void TutorialController::TurnOffGameUI() {
    show(_gameUI, false);
}

void TutorialController::EnableUnitActions() {
    show(_unitActions, true);
}

void TutorialController::StartActionTutorialSwipeLR() {
    show(_arrowSwipeR, true);
    show(_arrowSwipeL, false);
    _tutorialAction = &TutorialController::ActionTutorialSwipeLR;
    SetTutorialText("Swipe!");
    show(_castleIcons, true);
}

void TutorialController::ActionTutorialSwipeLR() {
    const Inertia* camera = Inertia::Instance.get();
    // First half: wait for the camera to get near the enemy castle. Without a camera the step
    // simply keeps waiting.
    if (!_needToSwipeBack) {
        if (!camera || !camera->CameraNearEnemyCastle())
            return;
        _needToSwipeBack = true;
        // With the left arrow already up there is nothing to switch; the flag is set, so the next
        // frame goes straight to the second half.
        const GameObject* left = _arrowSwipeL.get();
        if (left && left->activeSelf())
            return;
        show(_arrowSwipeR, false);
        show(_arrowSwipeL, true);
        SetTutorialText("Swipe!");
    }
    if (_needToSwipeBack) {
        if (!camera || !camera->CameraNearPlayerCastle())
            return;
        StartNoAction();
        invoke("StartActionBuildGoldMiner", 1.0f);
    }
}

void TutorialController::StartActionBuildGoldMiner() {
    show(_arrowGoldMiner, true);
    show(_gameUI, true);
    _tutorialAction = &TutorialController::ActionBuildGoldMiner;
    SetTutorialText("Train 2 Gold Miners");
}

void TutorialController::ActionBuildGoldMiner() {
    if (TrainedGoldMiners < 2)
        return;
    StartNoAction();
    invoke("StartActionBuildSoldiers", 1.0f);
}

void TutorialController::StartActionBuildSoldiers() {
    show(_arrowSoldier, true);
    show(_gameUI, true);
    _tutorialAction = &TutorialController::ActionBuildSoldiers;
    SetTutorialText("Train 3 Soldiers");
}

void TutorialController::ActionBuildSoldiers() {
    // Counted since awake(), not since this step began: with three soldiers requested during the
    // gold miner step, this passes on its first check.
    if (TrainedSoldiers < 3)
        return;
    StartNoAction();
    // The unit actions appear one second before the arrow of the attack step.
    invoke("EnableUnitActions", 26.0f);
    invoke("StartActionAttack", 27.0f);
}

void TutorialController::StartActionAttack() {
    _tutorialAction = &TutorialController::ActionAttack;
    show(_arrowAttack, true);
}

void TutorialController::RecieveCommandAttack() {
    // An attack given before the attack step is ignored, so the running step is not cut short; the
    // arrow then waits for another command.
    if (_tutorialAction == &TutorialController::ActionAttack)
        StartNoAction();
}

}  // namespace sl
