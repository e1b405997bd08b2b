#include "engine/Collider.h"

#include "engine/GameObject.h"
#include "engine/PhysicsSystem.h"
#include "engine/Rigidbody.h"
#include "engine/World.h"

namespace sl {

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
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

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
    world().system<PhysicsSystem>().addCollider(*this);
}

void Collider::onDisable() {
    if (PhysicsSystem* physics = world().findSystem<PhysicsSystem>())
        physics->removeCollider(*this);
}

}  // namespace sl
