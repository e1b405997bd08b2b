/*
 * Counts the pointers over and holding a widget and derives its state from those counts on demand.
 * The pointer calls do not repaint: the tint changes when refreshTint is called or the widget is
 * disabled.
 */
#include "engine/Selectable.h"

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"

namespace sl {

bool Selectable::isInteractable() const {
    return interactable && CanvasGroup::at(gameObject()).interactable;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get())
        return g;
    return gameObject().getComponent<Graphic>();
}

void Selectable::onPointerDown(const PointerEvent&) {
    ++down_;
}

void Selectable::onPointerUp(const PointerEvent&) {
    // Stops at zero, since onDisable may have cleared the count before the release arrives.
    down_ = down_ > 0 ? down_ - 1 : 0;
}

SelectionState Selectable::stateWith(bool interactableNow) const {
    if (!interactableNow)
        return SelectionState::Disabled;
    // A press dragged off the widget falls through to Normal, and is Pressed again if the pointer
    // returns.
    if (down_ > 0 && inside_ > 0)
        return SelectionState::Pressed;
    if (inside_ > 0)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::tintFor(bool groupsInteractable) const {
    switch (stateWith(interactable && groupsInteractable)) {
        case SelectionState::Normal:
            return normalColor;
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Disabled:
            return disabledColor;
    }
    return normalColor;
}

void Selectable::refreshTint(bool groupsInteractable) {
    if (Graphic* g = graphic())
        g->setTint(tintFor(groupsInteractable));
}

void Selectable::onDisable() {
    // Counts left over would show the widget highlighted or pressed once enabled again.
    inside_ = 0;
    down_ = 0;
    if (Graphic* g = graphic())
        g->setTint(Color(1));
}

}  // namespace sl
