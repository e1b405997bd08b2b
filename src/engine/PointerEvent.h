#pragma once

#include "engine/Math.h"

namespace sl {

// What a widget learns about the pointer that presses, drags or clicks it.
struct PointerEvent {
    static constexpr int kMouse = -1;  // pointer id of the mouse; touches use their finger id

    int pointerId = kMouse;
    Vec2 position{0, 0};       // screen pixels, origin bottom left
    Vec2 pressPosition{0, 0};  // where the press started
};

}  // namespace sl
