/*
 * Keeps two tactic buttons in step with GameModel::PlayerTactic. A press plays a sound, calls the
 * matching GameModel function and then redraws both buttons from the model, so their look follows
 * the stored tactic and not the button pressed.
 */
#include "battle/UnitActionsButtons.h"

#include "campaign/LocationInfo.h"
#include "engine/GameObject.h"
#include "model/GameModel.h"
#include "presentation/GameSounds.h"

namespace sl {

void UnitActionsButtons::start() {
    // The formation battle stores no mission record: no backdrop there.
    const bool dark =
        GameModel::LocationInfo && GameModel::LocationInfo->ShowUnitActionsDarkBackground();
    if (GameObject* backdrop = _showUnitActionsBackground.get())
        backdrop->setActive(dark);
    UpdateButtons();
}

// A tactic other than these two leaves both buttons unselected and enabled.
void UnitActionsButtons::UpdateButtons() {
    SetButton(GameModel::PlayerTactic == TacticTypes::Attack, _imageAttack.get(),
              _buttonAttack.get(), _circleAttack.get());
    SetButton(GameModel::PlayerTactic == TacticTypes::Defend, _imageDefense.get(),
              _buttonDefnse.get(), _circleDefense.get());
}

// Each pointer may be null and is skipped on its own. The selected button is disabled, so the
// current tactic cannot be chosen twice.
void UnitActionsButtons::SetButton(bool isSelected, Image* buttonImage, Button* buttonButton,
                                   GameObject* circleGO) {
    if (circleGO)
        circleGO->setActive(isSelected);
    if (buttonImage)
        buttonImage->setColor(isSelected ? _colorSelected : _colorSelectable);
    // Switched off rather than made non-interactable, so the disabled tint keeps off the colour.
    if (buttonButton)
        buttonButton->setEnabled(!isSelected);
}

void UnitActionsButtons::OnSelectAttack() {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlayButtonSound();
    // Must come before UpdateButtons, which reads the tactic back from the model.
    GameModel::OnPlayerSelectAttackInvoke();
    UpdateButtons();
}

void UnitActionsButtons::OnSelectDefense() {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlayButtonSound();
    GameModel::OnPlayerSelectDefenseInvoke();
    UpdateButtons();
}

}  // namespace sl
