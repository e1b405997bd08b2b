#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace sl {

// One button of the formation battle's unit bar: pressing it makes its row the one the next slot
// tap places (paid on placement, not here).
class ButtonSelectCharacter : public Behaviour {
public:
    static constexpr const char* kTypeName = "ButtonSelectCharacter";
    static void reflect(TypeBuilder<ButtonSelectCharacter>& t) {
        t.field("_unitSelectSquare", &ButtonSelectCharacter::_unitSelectSquare)
            .field("index", &ButtonSelectCharacter::index)
            .field("_priceText", &ButtonSelectCharacter::_priceText);
        t.op("OnPress", &ButtonSelectCharacter::OnPress)
            .op("SetPrice", &ButtonSelectCharacter::SetPrice)
            .op("DisablePrice", &ButtonSelectCharacter::DisablePrice);
    }

    // Row 1 is the production manager's first choice, so its square starts shown.
    static constexpr std::int32_t kInitialRow = 1;
    // Late enough for the production manager to have published its Instance.
    static constexpr float kPriceDelay = 0.01f;

    ObjectRef _unitSelectSquare;
    std::int32_t index = 0;  // troop row
    Ref<Text> _priceText;

    void OnPress();
    void SetPrice();
    void DisablePrice();

    void start() override;
};

}  // namespace sl
