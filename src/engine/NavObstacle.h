#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/NavPlanner.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A static box that navigation agents walk around (a castle, a rock). The box is `size` in the
// object's local axes (scaled by the object), centred on `center`; only its footprint on the
// ground and its turn about the vertical count, and it blocks agents at any height.
class NavObstacle : public Component {
public:
    static constexpr const char* kTypeName = "NavObstacle";
    static void reflect(TypeBuilder<NavObstacle>& t) {
        t.field("size", &NavObstacle::size).field("center", &NavObstacle::center);
    }

    Vec3 size{1.0f};
    Vec3 center{0.0f};

    // The footprint at the object's current pose.
    NavPlanner::Box footprint() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
