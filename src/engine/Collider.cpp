/*
 * Places a collider's shape in the world and casts rays against it, and registers the collider
 * with PhysicsSystem while it is enabled. worldShape() gathers the pose from the Transform chain
 * and leaves the geometry to the subclass's shapeAt(). It is computed afresh on each call, so
 * raycast() follows the current transforms.
 */
#include "engine/Collider.h"

#include <array>

#include "engine/GameObject.h"
#include "engine/PhysicsSystem.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace sl {

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Normalized so that distances come out in world units; a zero direction hits nothing. On a
    // miss `hit` keeps its old contents.
    const Vec3 direction = Ray::unit(ray.direction);
    if (direction == Vec3(0.0f))
        return false;
    float distance = 0;
    Vec3 normal(0.0f);
    if (!worldShape().raycast(ray.origin, direction, maxDistance, distance, normal))
        return false;
    hit.point = ray.origin + direction * distance;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    hit.object = &gameObject();
    return true;
}

ColliderShape Collider::worldShape() const {
    // Same arithmetic, in the same order, as Transform::transformPoint, rotation and lossyScale.
    const Transform& own = transform();
    if (!own.parent()) {
        const Quat r = own.localRotation();
        const Vec3 s = own.localScale();
        return shapeAt(own.localPosition() + r * (s * center), r, s);
    }
    constexpr int kKept = 16;
    std::array<Quat, kKept> rotations;
    std::array<Vec3, kKept> scales;
    int depth = 0;
    bool deep = false;
    Vec3 point = center;
    for (const Transform* t = &own; t; t = t->parent()) {
        const Quat r = t->localRotation();
        const Vec3 s = t->localScale();
        point = t->localPosition() + r * (s * point);
        if (depth < kKept) {
            rotations[depth] = r;
            scales[depth] = s;
            ++depth;
        } else {
            deep = true;
        }
    }
    // The arrays hold just the 16 lowest levels, so a longer chain asks Transform for rotation and
    // scale. The point is already complete, as the loop ran to the root.
    if (deep)
        return shapeAt(point, own.rotation(), own.lossyScale());
    // Entries run from the object up to the root, so the product starts at the last one and works
    // down, keeping each parent on the left.
    Quat rotation = rotations[depth - 1];
    Vec3 scale = scales[depth - 1];
    for (int i = depth - 2; i >= 0; --i) {
        rotation = rotation * rotations[i];
        scale = scale * scales[i];
    }
    return shapeAt(point, rotation, scale);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
    world().system<PhysicsSystem>().addCollider(*this);
}

void Collider::onDisable() {
    // The lookup can return null, in which case there is nothing to unregister from.
    if (PhysicsSystem* physics = world().findSystem<PhysicsSystem>())
        physics->removeCollider(*this);
}

}  // namespace sl
