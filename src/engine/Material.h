#pragma once

#include <string>

#include "engine/FieldCodec.h"
#include "engine/Math.h"

namespace sl {

// What a renderer paints its mesh with. A plain value: setting it on one renderer changes that
// renderer only.
struct Material {
    std::string name;
    Color color{1, 1, 1, 1};

    static void reflect(RecordBuilder<Material>& r) {
        r.field("name", &Material::name).field("color", &Material::color);
    }
};

inline bool operator==(const Material& a, const Material& b) {
    return a.name == b.name && a.color == b.color;
}

}  // namespace sl
