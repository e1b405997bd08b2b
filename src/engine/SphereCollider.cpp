#include "engine/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace sl {

ColliderShape SphereCollider::worldShape() const {
    const Transform& t = transform();
    const Vec3 s = glm::abs(t.lossyScale());
    return ColliderShape::sphere(t.transformPoint(center),
                                 std::abs(radius) * std::max({s.x, s.y, s.z}));
}

}  // namespace sl
