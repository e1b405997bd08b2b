#include "engine/PlaneCollider.h"

#include "engine/Transform.h"

namespace sl {

ColliderShape PlaneCollider::worldShape() const {
    return ColliderShape::plane(transform().transformPoint(center).y);
}

}  // namespace sl
