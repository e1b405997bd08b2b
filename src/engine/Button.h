#pragma once

#include <functional>
#include <vector>

#include "engine/Selectable.h"
#include "engine/UiBinding.h"

namespace sl {

// Runs its bindings and listeners when a press is released over it.
class Button : public Selectable {
public:
    static constexpr const char* kTypeName = "Button";
    using ReflectBase = Selectable;
    static void reflect(TypeBuilder<Button>& t) { t.field("onClick", &Button::onClick); }

    std::vector<UiBinding> onClick;

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    // What a completed press does: the bindings, then the listeners. Does nothing, and returns
    // false, while the button is inactive or not interactable.
    bool click();

    void onPointerClick(const PointerEvent&) override { click(); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace sl
