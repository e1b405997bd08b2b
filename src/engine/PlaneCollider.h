#pragma once

#include "engine/Collider.h"

namespace sl {

// The ground: an endless horizontal plane at the height of the object (plus `center`), solid
// below. Rays from above stop on it; anything reaching down to it touches it.
class PlaneCollider : public Collider {
public:
    static constexpr const char* kTypeName = "PlaneCollider";
    using ReflectBase = Collider;
    ShapeKey shapeKey() const override { return {0, 0, 0, 0}; }

protected:
    ColliderShape shapeAt(Vec3 worldCenter, Quat rotation, Vec3 lossyScale) const override;
};

}  // namespace sl
