#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"
#include "production/CharacterManager.h"

namespace sl {

class Transform;

// The formation grid: lays out the slots around its object at set-up, sends slot taps to the
// production manager, and hides or shows every slot for the battle flow.
class FormationButtonsVisuals : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<FormationButtonsVisuals> Instance;
    };
    static constexpr const char* kTypeName = "FormationButtonsVisuals";
    static void reflect(TypeBuilder<FormationButtonsVisuals>& t) {
        t.field("_buttonsX", &FormationButtonsVisuals::_buttonsX)
            .field("_buttonsZ", &FormationButtonsVisuals::_buttonsZ)
            .field("_characterManager", &FormationButtonsVisuals::_characterManager);
        t.op("HideButtons", &FormationButtonsVisuals::HideButtons)
            .op("RestartButtons", &FormationButtonsVisuals::RestartButtons);
    }

    static constexpr const char* kSlotTemplate = "Game/FormationButton";
    static constexpr float kSlotSpacing = 4.0f;

    static constexpr auto Instance = worldValue<&State::Instance>;

    std::int32_t _buttonsX = 7;
    std::int32_t _buttonsZ = 6;
    Ref<CharacterManager> _characterManager;
    std::vector<ObjectRef> Buttons;  // in creation order

    void OnPressButton(Transform* buttonPosition);
    void HideButtons();
    void RestartButtons();

    void start() override;
    // Turns a pointer press into OnMouseDown of the slot its ray hits first.
    void update() override;

private:
    void setButtonsShown(bool shown);
};

}  // namespace sl
