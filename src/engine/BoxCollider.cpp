#include "engine/BoxCollider.h"

#include "engine/Transform.h"

namespace sl {

ColliderShape BoxCollider::worldShape() const {
    const Transform& t = transform();
    return ColliderShape::box(t.transformPoint(center), t.rotation(), size * t.lossyScale() * 0.5f);
}

}  // namespace sl
