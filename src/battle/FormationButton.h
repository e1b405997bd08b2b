#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// One tappable slot of the formation grid (template "Game/FormationButton", with a collider that
// the pointer's ray casts hit).
class FormationButton : public Behaviour {
public:
    static constexpr const char* kTypeName = "FormationButton";
    static void reflect(TypeBuilder<FormationButton>& t) {
        t.field("_xIndex", &FormationButton::_xIndex).field("_yIndex", &FormationButton::_yIndex);
        t.op("OnMouseDown", &FormationButton::OnMouseDown);
    }

    std::int32_t _xIndex = 0;  // column
    std::int32_t _yIndex = 0;  // row

    void Init(std::int32_t xIndex, std::int32_t yIndex);
    // The pointer went down on the slot's collider. Ignored over a widget or while a notice is
    // open.
    void OnMouseDown();
};

}  // namespace sl
