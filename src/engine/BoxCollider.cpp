/*
 * Gives ColliderShape::box half the scaled size: 2 at scale 3 becomes 3.
 */
#include "engine/BoxCollider.h"

namespace sl {

ColliderShape BoxCollider::shapeAt(Vec3 worldCenter, Quat rotation, Vec3 lossyScale) const {
    return ColliderShape::box(worldCenter, rotation, size * lossyScale * 0.5f);
}

}  // namespace sl
