#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/FieldCodec.h"
#include "engine/Graphic.h"
#include "engine/Math.h"
#include "engine/PointerEvent.h"
#include "engine/PointerHandler.h"
#include "engine/TypeRegistry.h"

namespace sl {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

template <>
struct EnumTraits<SelectionState> {
    static constexpr std::array names{"Normal", "Highlighted", "Pressed", "Disabled"};
};

// Base of the widgets the pointer works (Button, Toggle, Slider). Its state tints its graphic:
// normal, highlighted under the pointer, pressed while held, disabled when not interactable,
// either by its own flag or by a canvas group above.
class Selectable : public Component, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Selectable";
    static void reflect(TypeBuilder<Selectable>& t) {
        t.field("interactable", &Selectable::interactable)
            .field("targetGraphic", &Selectable::targetGraphic)
            .field("normalColor", &Selectable::normalColor)
            .field("highlightedColor", &Selectable::highlightedColor)
            .field("pressedColor", &Selectable::pressedColor)
            .field("disabledColor", &Selectable::disabledColor);
    }

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the graphic on the same object
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{245.0f / 255, 245.0f / 255, 245.0f / 255, 1};
    Color pressedColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 1};
    Color disabledColor{200.0f / 255, 200.0f / 255, 200.0f / 255, 128.0f / 255};

    void setInteractable(bool value) { interactable = value; }
    // Its own flag, and every canvas group above allows interaction.
    bool isInteractable() const;
    SelectionState state() const { return stateWith(isInteractable()); }
    Graphic* graphic() const;

    // The pointer calls need not check interactable themselves; click and drag handlers do.
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onPointerEnter(const PointerEvent&) override { ++inside_; }
    void onPointerExit(const PointerEvent&) override { inside_ = inside_ > 0 ? inside_ - 1 : 0; }
    // The colour of the current state, given whether the canvas groups above allow interaction.
    Color tintFor(bool groupsInteractable) const;
    // Puts that colour on the graphic.
    void refreshTint(bool groupsInteractable);

    void onDisable() override;

protected:
    Selectable() = default;

private:
    SelectionState stateWith(bool interactableNow) const;
    int inside_ = 0;  // pointers over it
    int down_ = 0;    // pointers holding it
};

}  // namespace sl
