#pragma once

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Shows the on-screen controls only on a touch screen: the panel stays hidden (and so is not
// there for the lookups that tell touch controls are in use) unless the preference
// "TOUCH_CONTROLS" is 1. Desktops play with the mouse and keys.
class TouchControlsSwitch : public Behaviour {
public:
    static constexpr const char* kTypeName = "TouchControlsSwitch";
    static constexpr const char* kPreference = "TOUCH_CONTROLS";
    static void reflect(TypeBuilder<TouchControlsSwitch>& t) {
        t.field("panel", &TouchControlsSwitch::panel);
    }

    ObjectRef panel;

    void awake() override;
};

}  // namespace sl
