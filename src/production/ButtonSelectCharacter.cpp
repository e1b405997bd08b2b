/*
 * Links one unit button to the shared CharacterManager: start schedules the price lookup, and a
 * press stores this button's row as selectedUnit. The selection square changes even when no
 * manager exists.
 */
#include "production/ButtonSelectCharacter.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "production/CharacterManager.h"
#include "production/UnitsSelectUI.h"

namespace sl {

void ButtonSelectCharacter::start() {
    if (index != kInitialRow) {
        if (GameObject* square = _unitSelectSquare.get())
            square->setActive(false);
    }
    invoke("SetPrice", kPriceDelay);
}

void ButtonSelectCharacter::SetPrice() {
    CharacterManager* manager = CharacterManager::Instance.get();
    if (!manager) {
        world().log().error("ButtonSelectCharacter.SetPrice: no production manager");
        return;
    }
    // GetUnitPrice returns 0 for a row that does not exist, so the label then reads 0.
    if (Text* price = _priceText.get())
        price->setText(std::to_string(manager->GetUnitPrice(index)));
}

void ButtonSelectCharacter::OnPress() {
    world().log().info("index = " + std::to_string(index));
    // The bar is cleared before this button's own square is shown, so the clearing cannot undo the
    // new mark.
    if (UnitsSelectUI* bar = UnitsSelectUI::Instance.get())
        bar->DisableAllSelectUI();
    if (GameObject* square = _unitSelectSquare.get())
        square->setActive(true);
    CharacterManager* manager = CharacterManager::Instance.get();
    if (!manager) {
        world().log().error("ButtonSelectCharacter.OnPress: no production manager");
        return;
    }
    manager->selectedUnit = index;
}

void ButtonSelectCharacter::DisablePrice() {
    if (Text* price = _priceText.get())
        price->gameObject().setActive(false);
}

}  // namespace sl
