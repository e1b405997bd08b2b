#pragma once

#include <glm/geometric.hpp>

#include "engine/Math.h"

namespace sl {

// A half-line in world space. The direction need not have unit length: ray casts and getPoint
// measure distances in world units all the same. A zero direction hits nothing.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 getPoint(float distance) const { return origin + unit(direction) * distance; }

    static Vec3 unit(Vec3 v) {
        const float length = glm::length(v);
        return length > 0.0f ? v / length : Vec3(0.0f);
    }
};

}  // namespace sl
