/*
 * Sums up pushes in one field per kind of force, without applying the mass, for PhysicsSystem to
 * use. That system is told of the body in onEnable and asked to drop it in onDisable.
 */
#include "engine/Rigidbody.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/PhysicsSystem.h"
#include "engine/World.h"

namespace sl {

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    // Checked before adding, because a NaN in a running sum stays there whatever is added later.
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) {
        world().log().error("Rigidbody on \"" + gameObject().name() +
                            "\": ignoring a force that is not finite");
        return;
    }
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
}

void Rigidbody::awake() {
    // Written as a negated test so that a NaN mass, which fails every comparison, is replaced too.
    if (!(mass > 0)) {
        world().log().error("Rigidbody on \"" + gameObject().name() +
                            "\": mass must be above 0; using 1");
        mass = 1;
    }
}

void Rigidbody::onEnable() {
    world().system<PhysicsSystem>().addBody(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsSystem* physics = world().findSystem<PhysicsSystem>())
        physics->removeBody(*this);
}

}  // namespace sl
