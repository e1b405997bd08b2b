#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

enum class ForceMode {
    Force,          // spread over the next fixed step: velocity += force / mass * step
    Impulse,        // at once: velocity += impulse / mass
    VelocityChange  // at once, whatever the mass: velocity += change
};

// Moves its object under gravity, drag and pushed forces on every fixed step. A kinematic body is
// left where its owner puts it. Bodies do not collide with each other; a falling body that is not
// a trigger stops dead on a solid PlaneCollider.
class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    static void reflect(TypeBuilder<Rigidbody>& t) {
        t.field("mass", &Rigidbody::mass)
            .field("useGravity", &Rigidbody::useGravity)
            .field("isKinematic", &Rigidbody::isKinematic)
            .field("drag", &Rigidbody::drag);
    }

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;  // fraction of the velocity lost per second
    Vec3 velocity{0.0f};

    // Pushes reach the body on the next fixed step; a kinematic body ignores them.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    float safeMass() const { return mass > 1e-7f ? mass : 1e-7f; }

    Vec3 force_{0.0f};
    Vec3 impulse_{0.0f};
    Vec3 velocityChange_{0.0f};
    std::uint32_t index_ = 0;  // place in the physics system's list, + 1
    float stepDrop_ = 0;       // how far the last step moved it down
    float lowest_ = 0;         // lowest point of its solid colliders, during a step
    float lift_ = 0;           // how far the ground pushed it up, during a step
};

}  // namespace sl
