#pragma once

#include <array>

#include "engine/FieldCodec.h"
#include "engine/Math.h"

namespace sl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

template <>
struct EnumTraits<TouchPhase> {
    static constexpr std::array names{"Began", "Moved", "Stationary", "Ended", "Canceled"};
};

// One finger on the screen during one frame; positions in screen pixels, origin bottom left.
struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace sl
