#include "engine/Button.h"

#include "engine/GameObject.h"

namespace sl {

bool Button::click() {
    if (!isActiveAndEnabled() || !isInteractable())
        return false;
    // Copies: a handler may rebind the button.
    const std::vector<UiBinding> bindings = onClick;
    for (const UiBinding& b : bindings)
        b.fire(gameObject());
    const auto listeners = listeners_;
    for (const auto& listener : listeners)
        listener();
    return true;
}

}  // namespace sl
