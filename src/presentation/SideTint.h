#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// One side a unit can be on, known by the tag its object carries, and the colour it wears.
struct SideColour {
    std::string tag;
    Color colour{1, 1, 1, 1};

    static void reflect(RecordBuilder<SideColour>& r) {
        r.field("tag", &SideColour::tag).field("colour", &SideColour::colour);
    }
};

// Dresses a unit in its side's colour: the listed parts (its body, its cloth) take the colour of
// the side whose tag the unit carries. One template serves both sides of the two-player battle,
// and a unit learns its side only after it is made, so the tag is watched and the parts are
// painted again whenever it changes.
class SideTint : public Behaviour {
public:
    static constexpr const char* kTypeName = "SideTint";
    static void reflect(TypeBuilder<SideTint>& t) {
        t.field("sides", &SideTint::sides).field("parts", &SideTint::parts);
    }

    std::vector<SideColour> sides;
    std::vector<ObjectRef> parts;  // objects with a mesh renderer to paint

    // The colour of the side with that tag, if one is listed.
    const SideColour* sideOf(const std::string& tag) const;

    void start() override;
    void update() override;

private:
    void paint();

    std::string painted_;  // the tag the parts were painted for
};

}  // namespace sl
