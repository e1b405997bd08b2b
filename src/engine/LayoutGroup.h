#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Lines up the active children of its widget one after the other, left to right (or top down
// when vertical), each at its own size with spacing between; widgets made at run time (a row of
// buttons, a growing list) then never sit on top of one another.
class LayoutGroup : public Component {
public:
    static constexpr const char* kTypeName = "LayoutGroup";
    static void reflect(TypeBuilder<LayoutGroup>& t) {
        t.field("vertical", &LayoutGroup::vertical).field("spacing", &LayoutGroup::spacing);
    }

    bool vertical = false;
    float spacing = 0;  // canvas units

    // Places the children now; it runs after every frame's updates too.
    void arrange();
    void lateUpdate() override { arrange(); }
};

}  // namespace sl
