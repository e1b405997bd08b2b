#pragma once

#include <functional>
#include <vector>

#include "engine/ComponentRef.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/UiBinding.h"

namespace sl {

// An on/off box: a click flips isOn; graphic (the check mark) shows while on. onValueChanged
// bindings whose operation takes an argument receive the new state.
class Toggle : public Selectable {
public:
    static constexpr const char* kTypeName = "Toggle";
    using ReflectBase = Selectable;
    static void reflect(TypeBuilder<Toggle>& t) {
        t.field("isOn", &Toggle::isOn)
            .field("graphic", &Toggle::graphic)
            .field("onValueChanged", &Toggle::onValueChanged);
    }

    bool isOn = true;
    Ref<Graphic> graphic;
    std::vector<UiBinding> onValueChanged;

    // A change (only a change) runs the bindings and listeners when notify is set.
    void setIsOn(bool value, bool notify = true);
    void addListener(std::function<void(bool)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }

    void onPointerClick(const PointerEvent&) override;
    void awake() override { showGraphic(); }
    void lateUpdate() override { showGraphic(); }  // isOn may have been written directly

private:
    void showGraphic();
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace sl
