#pragma once

#include <cstdint>
#include <string>

#include "engine/FieldCodec.h"
#include "engine/ObjectRef.h"
#include "engine/TemplateRef.h"

namespace sl {

// One row of the player's production list, filled on the scene object. A row of a catalogued
// unit takes its price and build time from the unit catalogue file (UnitCatalogueFile) when its
// production manager wakes, so the data names only the template and the button's sprite.
struct Troop {
    TemplateRef deployableTroops;
    std::int32_t troopCosts = 0;
    std::string buttonImage;  // sprite name
    ObjectRef button;         // the production button bound to this row
    float buildTime = 0;      // seconds

    static void reflect(RecordBuilder<Troop>& r) {
        r.field("deployableTroops", &Troop::deployableTroops)
            .field("troopCosts", &Troop::troopCosts)
            .field("buttonImage", &Troop::buttonImage)
            .field("button", &Troop::button)
            .field("buildTime", &Troop::buildTime);
    }
};

}  // namespace sl
