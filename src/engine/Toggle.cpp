/*
 * Changes the on/off state, fades the graphic to match and then notifies bindings and listeners,
 * in that order.
 */
#include "engine/Toggle.h"

#include "engine/GameObject.h"

namespace sl {

void Toggle::setIsOn(bool value, bool notify) {
    if (isOn == value)
        return;
    isOn = value;
    showGraphic();
    if (!notify)
        return;
    const nlohmann::json arg = value;
    // Each list is copied before its loop, so a callback can change the original without upsetting
    // the iteration.
    const std::vector<UiBinding> bindings = onValueChanged;
    for (const UiBinding& b : bindings)
        b.fire(gameObject(), &arg);
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        listener(value);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isActiveAndEnabled() && isInteractable())
        setIsOn(!isOn);
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get())
        g->setFade(isOn ? 1.0f : 0.0f);
}

}  // namespace sl
