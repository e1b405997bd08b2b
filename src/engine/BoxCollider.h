#pragma once

#include "engine/Collider.h"

namespace sl {

// A box of `size` in the object's local axes, centred on `center`.
class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    using ReflectBase = Collider;
    static void reflect(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size); }

    Vec3 size{1.0f};
    ShapeKey shapeKey() const override { return {size.x, size.y, size.z, 0}; }

protected:
    ColliderShape shapeAt(Vec3 worldCenter, Quat rotation, Vec3 lossyScale) const override;
};

}  // namespace sl
