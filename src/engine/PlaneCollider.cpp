/*
 * Makes a plane from the centre's height alone, ignoring rotation and scale.
 */
#include "engine/PlaneCollider.h"

namespace sl {

ColliderShape PlaneCollider::shapeAt(Vec3 worldCenter, Quat, Vec3) const {
    return ColliderShape::plane(worldCenter.y);
}

}  // namespace sl
