/*
 * Sets up the unit bar once at start, comparing the stored level with a per-button unlock level,
 * and later hides the selection squares on request. The two lists are matched by index, so their
 * order must agree. A locked button stays visible but loses its press handling.
 */
#include "production/UnitsSelectUI.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "production/ButtonSelectCharacter.h"

namespace sl {

void UnitsSelectUI::start() {
    Instance = this;
    const std::int32_t level = GameModel::Level();
    for (std::size_t k = 0; k < _unitsButtons.size(); ++k) {
        GameObject* button = _unitsButtons[k].get();
        // Tested before the null check, so a missing level is reported even where the button
        // reference is empty.
        if (k >= _unitUnlockLevel.size()) {
            // The buttons before it keep their locks; it and those after stay as designed.
            world().log().error("UnitsSelectUI: no unlock level for button " + std::to_string(k) +
                                (button ? " \"" + button->name() + "\"" : std::string()) + " (" +
                                std::to_string(_unitsButtons.size()) + " buttons, " +
                                std::to_string(_unitUnlockLevel.size()) + " unlock levels)");
            return;
        }
        if (!button)
            continue;
        // Reaching the level is enough: an unlock level of 3 locks the button at level 2 and
        // activates it at level 3.
        if (level < _unitUnlockLevel[k])
            lock(*button);
        else
            button->setActive(true);
    }
}

void UnitsSelectUI::lock(GameObject& button) {
    if (Button* pressable = button.getComponent<Button>()) {
        // Removal lands at the end of the frame; a press before then must not get through.
        pressable->setInteractable(false);
        button.removeComponent(*pressable);
    }
    if (Image* image = button.getComponent<Image>()) {
        image->setSprite(_lockedSprite);
        // Half opacity, so the locked picture looks dimmed.
        image->setColor(Color(1, 1, 1, 0.5f));
    }
    if (ButtonSelectCharacter* choice = button.getComponent<ButtonSelectCharacter>())
        choice->DisablePrice();
}

void UnitsSelectUI::DisableAllSelectUI() {
    for (const ObjectRef& square : _unitsSelect) {
        // References that no longer resolve are skipped, so the remaining squares are still
        // hidden.
        if (GameObject* s = square.get())
            s->setActive(false);
    }
}

}  // namespace sl
