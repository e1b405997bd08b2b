#pragma once

#include <array>

#include "engine/FieldCodec.h"

namespace sl {

// Which device drives the swipe camera. Auto takes the mouse when the platform reports one (a
// desktop) and the touch screen otherwise.
enum class InertiaInputMode { Auto, Touch, Mouse };

template <>
struct EnumTraits<InertiaInputMode> {
    static constexpr std::array names{"Auto", "Touch", "Mouse"};
};

}  // namespace sl
