#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A border drawn around the graphic of its object while the component is enabled.
class Outline : public Component {
public:
    static constexpr const char* kTypeName = "Outline";
    static void reflect(TypeBuilder<Outline>& t) {
        t.field("effectColor", &Outline::effectColor)
            .field("effectDistance", &Outline::effectDistance);
    }

    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // canvas units

    void setEffectColor(Color value) { effectColor = value; }
};

}  // namespace sl
