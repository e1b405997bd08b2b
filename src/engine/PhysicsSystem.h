#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Collider.h"
#include "engine/ColliderShape.h"
#include "engine/Math.h"
#include "engine/Ray.h"
#include "engine/RaycastHit.h"
#include "engine/System.h"

namespace sl {

class GameObject;
class Rigidbody;
class Transform;
class WorkerPool;
class World;

// Layer 2 is left out of ray casts unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr int kAllLayers = ~0;

// Ray casts, rigid bodies and trigger contacts.
//
// Ray casts see every enabled collider on an active object whose layer is in the mask, triggers
// included, at the colliders' current transforms. A ray that starts inside a collider does not hit
// that collider.
//
// Each fixed step moves the non-kinematic bodies, then looks for overlaps between collider pairs
// of which at least one is a trigger and at least one belongs to a rigid body (on its object or a
// parent; two colliders of the same body never pair). When such an overlap begins, every enabled
// component of both objects (and of the body's object, if the body sits on a parent) hears
// onTriggerEnter with the other collider, once; it is heard again only after the pair has
// separated, or after one side was disabled, deactivated or destroyed.
class PhysicsSystem : public System {
public:
    static constexpr int kDefaultRaycastLayers = sl::kDefaultRaycastLayers;

    bool raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = kDefaultRaycastLayers) const;
    // Every hit, nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       int layerMask = kDefaultRaycastLayers) const;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g) { gravity_ = g; }
    std::size_t colliderCount() const { return proxies_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    // Pairs overlapping after the last fixed step.
    std::size_t contactCount() const { return touching_.size(); }

    void fixedStep(World& world, float dt) override;
    void sceneUnloaded(World& world) override;

    // Called by colliders and bodies as they are enabled and disabled.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);

private:
    // Everything a collider's shape depends on when its object has no parent.
    struct ShapeInputs {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{0.0f};
        Vec3 center{0.0f};
        Collider::ShapeKey key{};
    };
    struct Proxy {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;  // the collider's, fetched ahead of use
        std::uint32_t id = 0;
        Rigidbody* body = nullptr;
        bool trigger = false;
        bool plane = false;
        bool plain = false;  // neither trigger nor body, as of the last step
        // `body` still holds for an object without parent while the bodies stay the same.
        std::uint32_t bodyGeneration = 0;
        bool shaped = false;  // the shape was made from `inputs`, on an object without parent
        ShapeInputs inputs;
    };
    // Where a proxy's collider is, kept apart from the proxies since most steps only compare.
    struct Placed {
        ColliderShape shape;
        Bounds box;
    };
    // The shape of a collider on an object without parent, made around the origin, and where its
    // `center` lands relative to the object: moving the object only needs the two added.
    struct Origin {
        ColliderShape shape;
        Vec3 offset{0.0f};
    };
    // A box's reach along x and z, kept apart from the proxies for the sweep to read in its order.
    struct Extent {
        float minX;
        float maxX;
        float minZ;
        float maxZ;
    };
    struct Contact {
        std::uint64_t key;
        std::uint32_t a;
        std::uint32_t b;
        bool operator<(const Contact& o) const { return key < o.key; }
    };
    // One entry of a sweep, with what the pair test needs first kept at hand.
    struct SweepEntry {
        float minX;
        float maxX;
        float minZ;
        float maxZ;
        std::uint32_t proxy;
        std::uint32_t flags;  // kTrigger | kBody
        std::uint32_t id;     // the collider's, which outlives a move of its proxy
        bool operator<(const SweepEntry& o) const {
            return minX < o.minX || (minX == o.minX && proxy < o.proxy);
        }
    };
    struct Enter {
        Collider* a;
        Collider* b;
    };

    void integrate(float dt);
    // Each proxy's role and shape are its own, so the pass over them is shared out; the lists by
    // role are then made in proxy order.
    void refreshProxies(WorkerPool& pool);
    void refreshShape(std::uint32_t i);
    static void fetchAhead(const Proxy& p);
    void restOnGround();
    void sortPlainSweep();
    void findContacts();
    void consider(std::uint32_t i, std::uint32_t j);
    void reportEnters();
    Rigidbody* bodyOf(const GameObject& object) const;
    static void deliver(GameObject& object, Collider& other);

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<Proxy> proxies_;
    std::vector<Placed> placed_;   // one per proxy
    std::vector<Origin> origins_;  // one per proxy
    std::vector<Extent> extents_;  // one per proxy
    std::vector<std::uint32_t> freeIds_;
    std::vector<std::uint32_t> proxyOfId_;  // by collider id; kNoProxy where none
    std::vector<std::uint8_t> rangeStale_;  // per range of the shared pass: a role changed
    std::vector<std::uint8_t> swept_;       // by proxy, while the plain sweep is rebuilt
    std::uint32_t nextId_ = 1;
    std::vector<Rigidbody*> bodies_;
    std::vector<std::pair<const GameObject*, Rigidbody*>> bodyObjects_;  // sorted by object
    bool bodiesChanged_ = true;         // bodyObjects_ needs rebuilding
    std::uint32_t bodyGeneration_ = 1;  // counts the rebuilds; 0 marks a body not cached
    // Proxies by role in this step. Plain ones (neither trigger nor body) can only meet a trigger
    // that has a body, so their shapes are brought up to date only when one exists.
    std::vector<std::uint32_t> planes_;
    std::vector<std::uint32_t> active_;
    std::vector<std::uint32_t> plain_;
    bool anyTrigger_ = false;
    bool plainNeeded_ = false;
    bool plainShaped_ = false;  // plain shapes done in the first pass, betting on plainNeeded_
    std::vector<SweepEntry> activeSweep_;
    std::vector<SweepEntry> plainSweep_;  // kept in order from step to step
    std::vector<SweepEntry> sweepScratch_;
    bool plainStale_ = true;  // the plain set changed since plainSweep_ was built
    float plainWidth_ = 0;    // widest plain box along x
    std::vector<Contact> contacts_;
    std::vector<std::uint64_t> touching_;  // sorted keys of the pairs overlapping now
    std::vector<Enter> enters_;
};

}  // namespace sl
