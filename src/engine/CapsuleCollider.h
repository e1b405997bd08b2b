#pragma once

#include "engine/Collider.h"

namespace sl {

// A capsule along one local axis (`direction` 0 = x, 1 = y, 2 = z). `height` is the whole length
// including both rounded ends; a height below twice the radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    using ReflectBase = Collider;
    static void reflect(TypeBuilder<CapsuleCollider>& t) {
        t.field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction);
    }

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void awake() override;
    ShapeKey shapeKey() const override {
        return {radius, height, static_cast<float>(direction), 0};
    }

protected:
    ColliderShape shapeAt(Vec3 worldCenter, Quat rotation, Vec3 lossyScale) const override;
};

}  // namespace sl
