#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "engine/Bounds.h"
#include "engine/ColliderShape.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ray.h"
#include "engine/RaycastHit.h"
#include "engine/TypeRegistry.h"

namespace sl {

class Rigidbody;

// Base of the physics shapes. A collider takes part in ray casts and trigger contacts while it is
// enabled and its object is active. Its shape follows the object's world position, rotation and
// lossy scale; `center` is an offset in the object's local space.
class Collider : public Component {
public:
    static constexpr const char* kTypeName = "Collider";
    static void reflect(TypeBuilder<Collider>& t) {
        t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
    }

    bool isTrigger = false;
    Vec3 center{0.0f};

    // Walks the parent chain once for the world center, rotation and lossy scale together.
    ColliderShape worldShape() const;
    Bounds bounds() const { return worldShape().bounds(); }
    // This collider alone, whatever its layer.
    bool raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const;
    // The rigid body on this object or the nearest parent that has one.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

    // What shapes this collider besides its object's pose and `center`: equal keys, equal
    // transforms and centers give equal shapes.
    using ShapeKey = std::array<float, 4>;
    virtual ShapeKey shapeKey() const = 0;

protected:
    // `worldCenter` is `center` carried to world space.
    virtual ColliderShape shapeAt(Vec3 worldCenter, Quat rotation, Vec3 lossyScale) const = 0;

private:
    friend class PhysicsSystem;
    std::uint32_t physicsId_ = 0;  // 0: not registered
    std::uint32_t proxy_ = 0;
};

}  // namespace sl
