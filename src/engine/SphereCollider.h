#pragma once

#include "engine/Collider.h"

namespace sl {

// A sphere around `center`; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    using ReflectBase = Collider;
    static void reflect(TypeBuilder<SphereCollider>& t) {
        t.field("radius", &SphereCollider::radius);
    }

    float radius = 0.5f;
    ShapeKey shapeKey() const override { return {radius, 0, 0, 0}; }

protected:
    ColliderShape shapeAt(Vec3 worldCenter, Quat rotation, Vec3 lossyScale) const override;
};

}  // namespace sl
