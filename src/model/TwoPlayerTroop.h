#pragma once

#include <cstdint>
#include <string>

#include "engine/FieldCodec.h"
#include "engine/ObjectRef.h"
#include "engine/TemplateRef.h"

namespace sl {

// One row of the two-player production list: a Troop without a build time.
struct troop {
    TemplateRef deployableTroops;
    std::int32_t troopCosts = 0;
    std::string buttonImage;  // sprite name
    ObjectRef button;         // the production button bound to this row

    static void reflect(RecordBuilder<troop>& r) {
        r.field("deployableTroops", &troop::deployableTroops)
            .field("troopCosts", &troop::troopCosts)
            .field("buttonImage", &troop::buttonImage)
            .field("button", &troop::button);
    }
};

}  // namespace sl
