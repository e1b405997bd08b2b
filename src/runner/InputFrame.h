#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace sl {

// What the player's hand does during one frame: where the pointer is, whether the primary button
// (or one finger) is held, and which keys are held.
struct InputFrame {
    Vec2 pointer{0.0f};  // screen pixels, y up from the bottom
    bool pointerHeld = false;
    std::vector<std::string> keys;
};

}  // namespace sl
