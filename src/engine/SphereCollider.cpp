/*
 * Builds the world-space sphere; a negative scale or radius counts by its size, and rotation is
 * ignored.
 */
#include "engine/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace sl {

ColliderShape SphereCollider::shapeAt(Vec3 worldCenter, Quat, Vec3 lossyScale) const {
    const Vec3 s = glm::abs(lossyScale);
    return ColliderShape::sphere(worldCenter, std::abs(radius) * std::max({s.x, s.y, s.z}));
}

}  // namespace sl
