/*
 * Ties a scene's two tactic buttons, with their images and circles, to the player's tactic in
 * GameModel. reflect exposes the fields and the press handlers by name. The handlers and start all
 * end in UpdateButtons, which passes each button's parts to SetButton.
 */
#pragma once

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A forward declaration is enough, since this header uses the type only as a pointer.
class GameObject;

// The Attack and Defend buttons: they set the player's side-wide tactic and show the current one.
// They refresh only at set-up and after their own presses.
class UnitActionsButtons : public Behaviour {
public:
    static constexpr const char* kTypeName = "UnitActionsButtons";
    static void reflect(TypeBuilder<UnitActionsButtons>& t) {
        // These names are separate strings, so renaming a member does not change them; anything
        // that looks a field up by name needs this exact spelling.
        t.field("_colorSelected", &UnitActionsButtons::_colorSelected)
            .field("_colorSelectable", &UnitActionsButtons::_colorSelectable)
            .field("_imageAttack", &UnitActionsButtons::_imageAttack)
            .field("_imageDefense", &UnitActionsButtons::_imageDefense)
            .field("_buttonAttack", &UnitActionsButtons::_buttonAttack)
            .field("_buttonDefnse", &UnitActionsButtons::_buttonDefnse)
            .field("_circleAttack", &UnitActionsButtons::_circleAttack)
            .field("_circleDefense", &UnitActionsButtons::_circleDefense)
            .field("_showUnitActionsBackground", &UnitActionsButtons::_showUnitActionsBackground);
        t.op("OnSelectAttack", &UnitActionsButtons::OnSelectAttack)
            .op("OnSelectDefense", &UnitActionsButtons::OnSelectDefense)
            .op("UpdateButtons", &UnitActionsButtons::UpdateButtons);
    }

    Color _colorSelected{1, 1, 1, 1};
    Color _colorSelectable{0.6f, 0.6f, 0.6f, 1};
    Ref<Image> _imageAttack;
    Ref<Image> _imageDefense;
    Ref<Button> _buttonAttack;
    Ref<Button> _buttonDefnse;
    ObjectRef _circleAttack;
    ObjectRef _circleDefense;
    // Shown only when there is a mission record and it asks for the dark background.
    ObjectRef _showUnitActionsBackground;

    void OnSelectAttack();
    void OnSelectDefense();
    // Also registered as an operation, so a tactic changed elsewhere can be shown by calling it.
    void UpdateButtons();
    void SetButton(bool isSelected, Image* buttonImage, Button* buttonButton, GameObject* circleGO);

    void start() override;
};

}  // namespace sl
