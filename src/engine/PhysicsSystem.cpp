#include "engine/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace sl {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A body this close above the ground before a step counts as resting on it.
constexpr float kGroundSlop = 1e-4f;
constexpr std::uint32_t kTrigger = 1;
constexpr std::uint32_t kBody = 2;

bool inMask(int layer, int layerMask) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}

std::uint64_t pairKey(std::uint32_t lo, std::uint32_t hi) {
    return (std::uint64_t(lo) << 32) | hi;
}

}  // namespace

bool PhysicsSystem::raycast(const Ray& ray, RaycastHit& hit, float maxDistance,
                            int layerMask) const {
    bool found = false;
    float limit = maxDistance;
    RaycastHit candidate;
    for (const Proxy& p : proxies_) {
        if (!inMask(p.collider->gameObject().layer(), layerMask))
            continue;
        if (p.collider->raycast(ray, candidate, limit) && (!found || candidate.distance < limit)) {
            hit = candidate;
            limit = candidate.distance;
            found = true;
        }
    }
    return found;
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Ray& ray, float maxDistance,
                                                  int layerMask) const {
    std::vector<RaycastHit> hits;
    RaycastHit candidate;
    for (const Proxy& p : proxies_) {
        if (inMask(p.collider->gameObject().layer(), layerMask) &&
            p.collider->raycast(ray, candidate, maxDistance)) {
            hits.push_back(candidate);
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

void PhysicsSystem::fixedStep(World&, float dt) {
    if (proxies_.empty() && bodies_.empty())
        return;
    integrate(dt);
    refreshProxies();
    restOnGround();
    findContacts();
    reportEnters();
}

void PhysicsSystem::sceneUnloaded(World&) {
    touching_.clear();
    contacts_.clear();
    enters_.clear();
}

void PhysicsSystem::integrate(float dt) {
    for (Rigidbody* b : bodies_) {
        b->stepDrop_ = 0;
        if (b->isKinematic) {
            b->force_ = b->impulse_ = b->velocityChange_ = Vec3(0.0f);
            continue;
        }
        const float m = b->safeMass();
        b->velocity += b->impulse_ / m + b->velocityChange_;
        const Vec3 acceleration = b->force_ / m + (b->useGravity ? gravity_ : Vec3(0.0f));
        b->force_ = b->impulse_ = b->velocityChange_ = Vec3(0.0f);
        // Exact for a constant acceleration, so free flight follows the ballistic curve.
        const Vec3 delta = b->velocity * dt + acceleration * (0.5f * dt * dt);
        b->velocity += acceleration * dt;
        if (b->drag > 0)
            b->velocity *= std::max(0.0f, 1.0f - b->drag * dt);
        if (delta != Vec3(0.0f)) {
            Transform& t = b->transform();
            t.setPosition(t.position() + delta);
        }
        b->stepDrop_ = -delta.y;
    }
}

Rigidbody* PhysicsSystem::bodyOf(const GameObject& object) const {
    if (bodyObjects_.empty())
        return nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject* o = &t->gameObject();
        auto it = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), o,
                                   [](const std::pair<const GameObject*, Rigidbody*>& e,
                                      const GameObject* key) { return e.first < key; });
        if (it != bodyObjects_.end() && it->first == o)
            return it->second;
    }
    return nullptr;
}

void PhysicsSystem::refreshProxies() {
    bodyObjects_.clear();
    for (Rigidbody* b : bodies_)
        bodyObjects_.emplace_back(&b->gameObject(), b);
    std::sort(bodyObjects_.begin(), bodyObjects_.end());
    planes_.clear();
    for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
        Proxy& p = proxies_[i];
        p.shape = p.collider->worldShape();
        p.box = p.shape.bounds();
        p.trigger = p.collider->isTrigger;
        p.body = bodyOf(p.collider->gameObject());
        if (p.shape.kind() == ColliderShape::Kind::Plane)
            planes_.push_back(i);
    }
}

void PhysicsSystem::restOnGround() {
    if (planes_.empty() || bodies_.empty())
        return;
    for (Rigidbody* b : bodies_) {
        b->lowest_ = kInf;
        b->lift_ = 0;
    }
    for (const Proxy& p : proxies_) {
        if (p.body && !p.body->isKinematic && !p.trigger &&
            p.shape.kind() != ColliderShape::Kind::Plane) {
            p.body->lowest_ = std::min(p.body->lowest_, p.shape.lowestY());
        }
    }
    bool lifted = false;
    for (Rigidbody* b : bodies_) {
        if (!std::isfinite(b->lowest_))
            continue;
        const float before = b->lowest_ + b->stepDrop_;
        float lift = 0;
        for (std::uint32_t i : planes_) {
            const Proxy& ground = proxies_[i];
            if (ground.trigger || ground.body == b)
                continue;
            const float y = ground.shape.planeY();
            if (before >= y - kGroundSlop && b->lowest_ < y)
                lift = std::max(lift, y - b->lowest_);
        }
        if (lift > 0) {
            b->lift_ = lift;
            b->velocity = Vec3(0.0f);
            Transform& t = b->transform();
            t.setPosition(t.position() + Vec3(0, lift, 0));
            lifted = true;
        }
    }
    if (!lifted)
        return;
    for (Proxy& p : proxies_) {
        if (p.body && p.body->lift_ > 0 && p.shape.kind() != ColliderShape::Kind::Plane) {
            const Vec3 up(0, p.body->lift_, 0);
            p.shape.translate(up);
            p.box.min += up;
            p.box.max += up;
        }
    }
}

void PhysicsSystem::consider(std::uint32_t i, std::uint32_t j) {
    const Proxy& p = proxies_[i];
    const Proxy& q = proxies_[j];
    if (!(p.trigger || q.trigger) || !(p.body || q.body) || p.body == q.body)
        return;
    if (!p.box.intersects(q.box) || !ColliderShape::overlap(p.shape, q.shape))
        return;
    if (p.id < q.id)
        contacts_.push_back({pairKey(p.id, q.id), i, j});
    else
        contacts_.push_back({pairKey(q.id, p.id), j, i});
}

// Sort and sweep along x, the long axis of the battlefield. From one step to the next the order
// barely changes, so it is kept and repaired by insertion.
void PhysicsSystem::sortSweep() {
    auto refresh = [this](SweepEntry& e) {
        const Proxy& p = proxies_[e.proxy];
        // Anything not finite sorts last and reaches nothing.
        const bool finite = std::isfinite(p.box.min.x) && std::isfinite(p.box.max.x);
        e.minX = finite ? p.box.min.x : kInf;
        e.maxX = finite ? p.box.max.x : -kInf;
        e.flags = (p.trigger ? kTrigger : 0u) | (p.body ? kBody : 0u);
    };
    if (sweepStale_) {
        sweepStale_ = false;
        sweep_.clear();
        for (std::uint32_t i = 0; i < proxies_.size(); ++i) {
            if (proxies_[i].shape.kind() != ColliderShape::Kind::Plane)
                sweep_.push_back({0, 0, i, 0});
        }
        for (SweepEntry& e : sweep_)
            refresh(e);
        std::sort(sweep_.begin(), sweep_.end());
        return;
    }
    for (SweepEntry& e : sweep_)
        refresh(e);
    std::size_t moves = 0;
    const std::size_t budget = 8 * sweep_.size() + 64;
    for (std::size_t i = 1; i < sweep_.size() && moves <= budget; ++i) {
        const SweepEntry entry = sweep_[i];
        std::size_t j = i;
        for (; j > 0 && entry < sweep_[j - 1]; --j)
            sweep_[j] = sweep_[j - 1];
        sweep_[j] = entry;
        moves += i - j;
    }
    if (moves > budget)  // shuffled too much to repair
        std::sort(sweep_.begin(), sweep_.end());
}

void PhysicsSystem::findContacts() {
    contacts_.clear();
    if (bodies_.empty())
        return;
    bool anyTrigger = false;
    for (const Proxy& p : proxies_)
        anyTrigger = anyTrigger || p.trigger;
    if (!anyTrigger)
        return;
    sortSweep();
    for (std::size_t s = 0; s < sweep_.size(); ++s) {
        const SweepEntry& e = sweep_[s];
        for (std::size_t u = s + 1; u < sweep_.size() && sweep_[u].minX <= e.maxX; ++u) {
            if (((e.flags | sweep_[u].flags) & (kTrigger | kBody)) == (kTrigger | kBody))
                consider(e.proxy, sweep_[u].proxy);
        }
    }
    // Planes are endless, so they meet everything that reaches down to them.
    for (std::uint32_t i : planes_) {
        for (std::uint32_t j = 0; j < proxies_.size(); ++j) {
            if (proxies_[j].shape.kind() != ColliderShape::Kind::Plane)
                consider(i, j);
        }
    }
}

void PhysicsSystem::reportEnters() {
    std::sort(contacts_.begin(), contacts_.end());
    enters_.clear();
    std::size_t k = 0;
    for (const Contact& c : contacts_) {
        while (k < touching_.size() && touching_[k] < c.key)
            ++k;
        if (k == touching_.size() || touching_[k] != c.key)
            enters_.push_back({proxies_[c.a].collider, proxies_[c.b].collider});
    }
    touching_.clear();
    for (const Contact& c : contacts_)
        touching_.push_back(c.key);
    // Callbacks may disable colliders (which clears their entries here) or create new ones; the
    // colliders themselves live at least until the end of the frame.
    auto notify = [](Collider& self, Collider& other) {
        GameObject& object = self.gameObject();
        deliver(object, other);
        Rigidbody* body = self.attachedRigidbody();
        if (body && &body->gameObject() != &object)
            deliver(body->gameObject(), other);
    };
    for (std::size_t e = 0; e < enters_.size(); ++e) {
        if (enters_[e].a && enters_[e].b)
            notify(*enters_[e].a, *enters_[e].b);
        if (enters_[e].a && enters_[e].b)
            notify(*enters_[e].b, *enters_[e].a);
    }
    enters_.clear();
}

void PhysicsSystem::deliver(GameObject& object, Collider& other) {
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->isActiveAndEnabled())
            c->onTriggerEnter(other);
    }
}

void PhysicsSystem::addCollider(Collider& collider) {
    if (collider.physicsId_)
        return;
    std::uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = nextId_++;
    }
    Proxy p;
    p.collider = &collider;
    p.id = id;
    collider.physicsId_ = id;
    collider.proxy_ = static_cast<std::uint32_t>(proxies_.size());
    proxies_.push_back(p);
    sweepStale_ = true;
}

void PhysicsSystem::removeCollider(Collider& collider) {
    const std::uint32_t id = collider.physicsId_;
    if (!id)
        return;
    const std::uint32_t index = collider.proxy_;
    if (index + 1 != proxies_.size()) {
        proxies_[index] = proxies_.back();
        proxies_[index].collider->proxy_ = index;
    }
    proxies_.pop_back();
    sweepStale_ = true;
    collider.physicsId_ = 0;
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                   [id](std::uint64_t key) {
                                       return (key >> 32) == id || (key & 0xffffffffu) == id;
                                   }),
                    touching_.end());
    for (Enter& e : enters_) {
        if (e.a == &collider || e.b == &collider)
            e.a = e.b = nullptr;
    }
    freeIds_.push_back(id);
}

void PhysicsSystem::addBody(Rigidbody& body) {
    if (body.index_)
        return;
    bodies_.push_back(&body);
    body.index_ = static_cast<std::uint32_t>(bodies_.size());
}

void PhysicsSystem::removeBody(Rigidbody& body) {
    if (!body.index_)
        return;
    const std::uint32_t index = body.index_ - 1;
    if (index + 1 != bodies_.size()) {
        bodies_[index] = bodies_.back();
        bodies_[index]->index_ = index + 1;
    }
    bodies_.pop_back();
    body.index_ = 0;
}

}  // namespace sl
