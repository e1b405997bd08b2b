#pragma once

#include "engine/PointerEvent.h"

namespace sl {

// Mixed into a component that wants the pointer's events; the EventSystem sends them to the
// enabled handlers on the nearest object, at or above the graphic hit, that has any.
//   class ButtonStats : public Behaviour, public PointerHandler { ... };
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // Up over the object it went down on.
    virtual void onPointerClick(const PointerEvent&) {}
    // Every frame the pointer is held after going down on it.
    virtual void onDrag(const PointerEvent&) {}
};

}  // namespace sl
