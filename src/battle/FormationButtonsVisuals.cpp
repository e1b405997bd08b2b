/*
 * Builds the formation grid and routes pointer presses through it. A press in update becomes a ray
 * from the main camera, then OnMouseDown on the slot it hits, which comes back through Instance to
 * OnPressButton and on to the character manager. Buttons, filled in start, is what hiding and
 * restarting the slots work on.
 */
#include "battle/FormationButtonsVisuals.h"

#include "battle/FormationButton.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"
#include "engine/PhysicsSystem.h"
#include "engine/RaycastHit.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameFactory.h"

namespace sl {

void FormationButtonsVisuals::start() {
    Instance = this;
    Buttons.clear();
    // Truncating halves: an odd size loses one line, and the grid reaches one slot further back.
    const std::int32_t hx = _buttonsX / 2;
    const std::int32_t hz = _buttonsZ / 2;
    const Vec3 origin = transform().position();
    // With the default 7 by 6, both halves are 3, so i and j run from -3 to 2: 36 slots, at
    // offsets from -12 to 8 on each axis.
    for (std::int32_t i = -hx; i < hx; ++i) {
        for (std::int32_t j = -hz; j < hz; ++j) {
            const Vec3 position = origin + Vec3(kSlotSpacing * static_cast<float>(i), 0,
                                                kSlotSpacing * static_cast<float>(j));
            GameObject* slot =
                GameFactory::CreateGameObject(kSlotTemplate, position, Quat(1, 0, 0, 0));
            // One failed slot ends the whole layout; slots already made stay in Buttons.
            if (!slot)
                return;
            if (FormationButton* button = slot->getComponent<FormationButton>())
                button->Init(i, j);
            else
                world().log().error(
                    "FormationButtonsVisuals: slot template has no FormationButton");
            Buttons.emplace_back(slot);
        }
    }
}

void FormationButtonsVisuals::update() {
    const InputSystem* input = world().findSystem<InputSystem>();
    if (!input || !input->getMouseButtonDown(0))
        return;
    const Camera* camera = Camera::main(world());
    const PhysicsSystem* physics = world().findSystem<PhysicsSystem>();
    if (!camera || !physics)
        return;
    RaycastHit hit;
    if (!physics->raycast(camera->screenPointToRay(input->mousePosition()), hit) || !hit.object)
        return;
    // The collider may sit on a child of the slot, so the search goes up through the parents.
    if (FormationButton* slot = hit.object->getComponentInParent<FormationButton>())
        slot->OnMouseDown();
}

void FormationButtonsVisuals::OnPressButton(Transform* buttonPosition) {
    CharacterManager* manager = _characterManager.get();
    if (!manager) {
        world().log().error("FormationButtonsVisuals: no production manager");
        return;
    }
    manager->SpawnCharacter(buttonPosition);
}

void FormationButtonsVisuals::HideButtons() {
    setButtonsShown(false);
}

void FormationButtonsVisuals::RestartButtons() {
    setButtonsShown(true);
}

void FormationButtonsVisuals::setButtonsShown(bool shown) {
    for (const ObjectRef& slot : Buttons) {
        // A slot destroyed since set-up gives null here and is skipped.
        if (GameObject* s = slot.get())
            s->setActive(shown);
    }
}

}  // namespace sl
