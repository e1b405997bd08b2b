#pragma once

#include <array>

#include "engine/FieldCodec.h"

namespace sl {

// What shows behind the scenery: the sky material or the camera's plain background colour.
// Depth and Nothing leave the sky as it was.
enum class CameraClearMode { Skybox, SolidColor, Depth, Nothing };

template <>
struct EnumTraits<CameraClearMode> {
    static constexpr std::array names{"Skybox", "SolidColor", "Depth", "Nothing"};
};

}  // namespace sl
