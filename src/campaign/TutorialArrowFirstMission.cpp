/*
 * Destroys the arrow's object on waking if a mission was pressed before or the tutorial is
 * finished, and otherwise on the next mission press; both paths store the press through
 * SetActiveFalse().
 */
#include "campaign/TutorialArrowFirstMission.h"

#include "engine/World.h"
#include "model/GameModel.h"

namespace sl {

void TutorialArrowFirstMission::awake() {
    if (GameModel::FirstMissionPressed() || GameModel::TutorialFinished())
        SetActiveFalse();
}

void TutorialArrowFirstMission::onEnable() {
    GameModel::OnPressMission.subscribe(*this, &TutorialArrowFirstMission::SetActiveFalse);
}

void TutorialArrowFirstMission::onDisable() {
    GameModel::OnPressMission.unsubscribe(*this, &TutorialArrowFirstMission::SetActiveFalse);
}

void TutorialArrowFirstMission::SetActiveFalse() {
    GameModel::SetFirstMissionPressed(true);
    world().destroy(gameObject());
}

}  // namespace sl
