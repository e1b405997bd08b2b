#pragma once

#include <array>

#include "engine/FieldCodec.h"

namespace sl {

// The shapes the renderer can draw, each of unit size before MeshRenderer::size.
enum class MeshKind { Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

template <>
struct EnumTraits<MeshKind> {
    static constexpr std::array names{"Cube", "Sphere", "Cylinder", "Capsule",
                                      "Cone", "Plane",  "Quad"};
};

}  // namespace sl
