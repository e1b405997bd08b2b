/*
 * Moves the rigid bodies, rests them on ground planes and tells objects when a trigger and another
 * collider begin to touch. Each fixed step refreshes the shapes after the bodies moved, lifts
 * sunken bodies, gathers overlapping pairs by a sweep along x, and compares them with the pairs of
 * the step before. The colliders' data lies in parallel arrays under one index, which changes when
 * another collider is removed, while their ids stay put and name them across steps. Raycasts ask
 * the listed colliders directly and use none of the step's cached shapes.
 */
#include "engine/PhysicsSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"

namespace sl {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A body this close above the ground before a step counts as resting on it.
constexpr float kGroundSlop = 1e-4f;
constexpr std::uint32_t kTrigger = 1;
constexpr std::uint32_t kBody = 2;
constexpr std::uint32_t kNoProxy = ~std::uint32_t{0};

// The range test comes first because shifting by 32 or more, or by a negative count, is undefined.
// Layer 3 passes a mask of 8, since 8 >> 3 leaves the lowest bit set.
bool inMask(int layer, int layerMask) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}

// Bitwise, so that a changed sign of zero or a NaN counts as a change.
std::uint32_t differ(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) ^ std::bit_cast<std::uint32_t>(b);
}
std::uint32_t differ(Vec3 a, Vec3 b) {
    return differ(a.x, b.x) | differ(a.y, b.y) | differ(a.z, b.z);
}
std::uint32_t differ(Quat a, Quat b) {
    return differ(a.x, b.x) | differ(a.y, b.y) | differ(a.z, b.z) | differ(a.w, b.w);
}

// The smaller id must come first, so that a pair has one key whichever collider was found first.
// removeCollider() takes the two halves apart again.
std::uint64_t pairKey(std::uint32_t lo, std::uint32_t hi) {
    return (std::uint64_t(lo) << 32) | hi;
}

}  // namespace

// Each accepted hit shortens the limit for the colliders after it. On equal distances the first
// one found stays: after a hit at 40, another at 40 is not less than the limit and is passed over.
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
    // Stable, so hits at equal distances keep the order of the proxies.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

// The order matters: shapes are read from transforms that integrate() has moved, contacts are
// sought after restOnGround() has lifted the shapes, and the callbacks come last because they may
// change the lists the other stages walk. Dropping the touching pairs when there is no body means
// that a pair still overlapping when a body returns is reported as new.
void PhysicsSystem::fixedStep(World& world, float dt) {
    if (bodies_.empty()) {
        // Without a body nothing moves, rests or pairs.
        contacts_.clear();
        touching_.clear();
        return;
    }
    integrate(dt);
    refreshProxies(world.system<WorkerPool>());
    restOnGround();
    findContacts();
    reportEnters();
}

void PhysicsSystem::sceneUnloaded(World&) {
    touching_.clear();
    contacts_.clear();
    enters_.clear();
}

// Uses up what was gathered since the last step: impulses and velocity changes act at once, forces
// over the whole of dt. A kinematic body discards them and does not move here. From rest with an
// acceleration of -10 and a dt of 0.1, the body moves by -0.05 and leaves with a velocity of -1.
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
        // The factor stops at zero so that strong drag halts a body instead of reversing it: a
        // drag of 20 with a dt of 0.1 would otherwise give -1.
        if (b->drag > 0)
            b->velocity *= std::max(0.0f, 1.0f - b->drag * dt);
        if (delta != Vec3(0.0f)) {
            Transform& t = b->transform();
            t.setPosition(t.position() + delta);
        }
        // Positive when the body fell; restOnGround() adds it back to learn the height before the
        // step.
        b->stepDrop_ = -delta.y;
    }
}

// The nearest body wins, starting with the object itself and going up through its parents. The
// binary search needs bodyObjects_ sorted by object, which refreshProxies() sees to whenever the
// bodies have changed.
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

void PhysicsSystem::fetchAhead(const Proxy& p) {
    // Both objects may straddle two cache lines.
    const char* collider = reinterpret_cast<const char*>(p.collider);
    const char* transform = reinterpret_cast<const char*>(p.transform);
    __builtin_prefetch(collider);
    __builtin_prefetch(collider + 64);
    __builtin_prefetch(transform);
    __builtin_prefetch(transform + 56);
}

// Brings each proxy's body, kind and shape up to date, then sorts the proxies into planes, active
// ones (a trigger or a body) and plain ones (neither). The parallel pass writes only to its own
// proxies and its own range's flag; the shared lists and flags are filled afterwards on one
// thread.
void PhysicsSystem::refreshProxies(WorkerPool& pool) {
    if (bodiesChanged_) {
        bodiesChanged_ = false;
        bodyObjects_.clear();
        for (Rigidbody* b : bodies_)
            bodyObjects_.emplace_back(&b->gameObject(), b);
        std::sort(bodyObjects_.begin(), bodyObjects_.end());
        // Zero is skipped on wrapping because it marks the proxies of child objects, whose body
        // must never count as known.
        if (++bodyGeneration_ == 0)
            ++bodyGeneration_;
    }
    planes_.clear();
    active_.clear();
    plain_.clear();
    anyTrigger_ = false;
    // Plain shapes are wanted in the steps when some trigger has a body, which tends to last;
    // doing them in the same pass saves fetching every collider twice.
    plainShaped_ = plainNeeded_;
    plainNeeded_ = false;
    // The colliders and transforms lie all over the heap; ask for them a few proxies ahead.
    constexpr std::uint32_t kAhead = 16;
    const std::uint32_t n = static_cast<std::uint32_t>(proxies_.size());
    // One flag per range, so that no two workers write the same one; they are joined after the
    // pass.
    rangeStale_.assign(std::max<std::size_t>(1, pool.rangesFor(n)), 0);
    pool.forRanges(n, [&](std::size_t begin, std::size_t end, std::size_t range) {
        bool stale = false;
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kAhead < end)
                fetchAhead(proxies_[i + kAhead]);
            Proxy& p = proxies_[i];
            p.trigger = p.collider->isTrigger;
            const bool root = !p.transform->parent();
            // A root's body can change only when the set of bodies does, so it is looked up once
            // per generation. A child may gain or lose a body through any ancestor, so it is
            // looked up every step, and the zero stored for it forces a fresh look should it
            // become a root.
            if (!root || p.bodyGeneration != bodyGeneration_) {
                p.body = bodyOf(p.collider->gameObject());
                p.bodyGeneration = root ? bodyGeneration_ : 0;
            }
            const bool plain = !p.trigger && !p.body && !p.plane;
            if (plain != p.plain) {
                p.plain = plain;
                stale = true;
            }
            if (!plain || plainShaped_)
                refreshShape(static_cast<std::uint32_t>(i));
        }
        rangeStale_[range] = stale ? 1 : 0;
    });
    for (std::uint8_t stale : rangeStale_)
        plainStale_ = plainStale_ || stale;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        anyTrigger_ = anyTrigger_ || p.trigger;
        if (p.plain) {
            plain_.push_back(i);
            continue;
        }
        plainNeeded_ = plainNeeded_ || (p.trigger && p.body);
        (p.plane ? planes_ : active_).push_back(i);
    }
    // The first pass went by the previous step's need. If it left the plain shapes out and a
    // trigger with a body has now turned up, they are made here; if none has, they may stay out of
    // date because nothing reads them this step.
    if (!plainNeeded_ || plainShaped_)
        return;
    pool.forRanges(plain_.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t k = begin; k < end; ++k) {
            if (k + kAhead < end)
                fetchAhead(proxies_[plain_[k + kAhead]]);
            refreshShape(plain_[k]);
        }
    });
}

void PhysicsSystem::refreshShape(std::uint32_t i) {
    Proxy& p = proxies_[i];
    // Most units stand still most of the time; an unchanged input gives the same shape.
    const Transform& t = *p.transform;
    // Without a parent the local values are the world values, so comparing them is enough to tell
    // whether the shape still holds. For a child a move of any ancestor would go unseen, so its
    // shape is made anew each time.
    if (!t.parent()) {
        ShapeInputs& in = p.inputs;
        const Vec3 position = t.localPosition();
        const Quat rotation = t.localRotation();
        const Vec3 scale = t.localScale();
        const Vec3 center = p.collider->center;
        const Collider::ShapeKey key = p.collider->shapeKey();
        const std::uint32_t rest = differ(rotation, in.rotation) | differ(scale, in.scale) |
                                   differ(center, in.center) | differ(key[0], in.key[0]) |
                                   differ(key[1], in.key[1]) | differ(key[2], in.key[2]) |
                                   differ(key[3], in.key[3]);
        if (p.shaped && !rest && !differ(position, in.position))
            return;
        // Marching units only move: the rest of the shape stays as made.
        const bool moved = p.shaped && !rest;
        in = {position, rotation, scale, center, key};
        p.shaped = true;
        Origin& origin = origins_[i];
        // The shape is made at the origin, so that a mere move costs one translation. With no
        // rotation, a scale of 2 and a center of (0, 1, 0) the offset is (0, 2, 0), and an object
        // at (5, 0, 0) has its shape at (5, 2, 0).
        if (!moved) {
            // As Collider::worldShape does it for an object without parent.
            origin.offset = rotation * (scale * center);
            origin.shape = p.collider->shapeAt(Vec3(0.0f), rotation, scale);
        }
        Placed& at = placed_[i];
        at.shape = origin.shape.movedTo(position + origin.offset);
        at.box = at.shape.bounds();
        extents_[i] = {at.box.min.x, at.box.max.x, at.box.min.z, at.box.max.z};
        return;
    }
    // The kept inputs say nothing about a shape made this way, so if the object later loses its
    // parent the shape is made in full.
    p.shaped = false;
    Placed& at = placed_[i];
    at.shape = p.collider->worldShape();
    at.box = at.shape.bounds();
    extents_[i] = {at.box.min.x, at.box.max.x, at.box.min.z, at.box.max.z};
}

void PhysicsSystem::restOnGround() {
    if (planes_.empty() || bodies_.empty())
        return;
    for (Rigidbody* b : bodies_) {
        b->lowest_ = kInf;
        b->lift_ = 0;
    }
    for (std::uint32_t i : active_) {
        const Proxy& p = proxies_[i];
        if (p.body && !p.body->isKinematic && !p.trigger)
            p.body->lowest_ = std::min(p.body->lowest_, placed_[i].shape.lowestY());
    }
    bool lifted = false;
    for (Rigidbody* b : bodies_) {
        // A body without a solid collider among the active ones still has its starting infinity
        // here and rests on nothing.
        if (!std::isfinite(b->lowest_))
            continue;
        const float before = b->lowest_ + b->stepDrop_;
        float lift = 0;
        for (std::uint32_t i : planes_) {
            const Proxy& ground = proxies_[i];
            if (ground.trigger || ground.body == b)
                continue;
            const float y = placed_[i].shape.planeY();
            if (before >= y - kGroundSlop && b->lowest_ < y)
                lift = std::max(lift, y - b->lowest_);
        }
        if (lift > 0) {
            b->lift_ = lift;
            // The whole velocity goes, the sideways part included.
            b->velocity = Vec3(0.0f);
            Transform& t = b->transform();
            t.setPosition(t.position() + Vec3(0, lift, 0));
            lifted = true;
        }
    }
    if (!lifted)
        return;
    // The shapes were made before the lift, so they follow it here for findContacts(). The extents
    // hold only x and z and stay right.
    for (std::uint32_t i : active_) {
        Proxy& p = proxies_[i];
        if (p.body && p.body->lift_ > 0) {
            const Vec3 up(0, p.body->lift_, 0);
            Placed& at = placed_[i];
            at.shape.translate(up);
            at.box.min += up;
            at.box.max += up;
            // The kept inputs still hold the position before the lift. Were the body to fall back
            // to exactly that position, the shape would otherwise pass as unchanged and stay
            // lifted.
            p.shaped = false;
        }
    }
}

// Takes a pair only if it has a trigger and a body between them and does not belong to one body,
// so the parts of a compound never meet each other. The boxes are compared before the costlier
// shapes. The collider with the lower id goes first, in step with its key: ids 7 and 3 are stored
// as 3, 7.
void PhysicsSystem::consider(std::uint32_t i, std::uint32_t j) {
    const Proxy& p = proxies_[i];
    const Proxy& q = proxies_[j];
    if (!(p.trigger || q.trigger) || !(p.body || q.body) || p.body == q.body)
        return;
    const Placed& pa = placed_[i];
    const Placed& qa = placed_[j];
    if (!pa.box.intersects(qa.box) || !ColliderShape::overlap(pa.shape, qa.shape))
        return;
    if (p.id < q.id)
        contacts_.push_back({pairKey(p.id, q.id), i, j});
    else
        contacts_.push_back({pairKey(q.id, p.id), j, i});
}

// Sorted along x, the long axis of the battlefield. From one step to the next the order barely
// changes, so it is kept and repaired by insertion.
void PhysicsSystem::sortPlainSweep() {
    auto refresh = [this](SweepEntry& e) {
        const Extent& box = extents_[e.proxy];
        // Anything not finite sorts last and reaches nothing.
        const bool finite = std::isfinite(box.minX) && std::isfinite(box.maxX);
        e.minX = finite ? box.minX : kInf;
        e.maxX = finite ? box.maxX : -kInf;
        e.minZ = box.minZ;
        e.maxZ = box.maxZ;
        if (finite)
            plainWidth_ = std::max(plainWidth_, e.maxX - e.minX);
    };
    plainWidth_ = 0;
    std::size_t kept = plainSweep_.size();
    if (plainStale_) {
        // Colliders came or went: the ones still plain keep their place (the order barely
        // changed), the rest go, and the newcomers are sorted and merged in.
        plainStale_ = false;
        swept_.assign(proxies_.size(), 0);
        kept = 0;
        for (const SweepEntry& e : plainSweep_) {
            // Entries are found again by id because removing a collider moves another one to its
            // index.
            const std::uint32_t i = e.id < proxyOfId_.size() ? proxyOfId_[e.id] : kNoProxy;
            if (i == kNoProxy || !proxies_[i].plain || swept_[i])
                continue;
            swept_[i] = 1;
            SweepEntry& at = plainSweep_[kept++];
            at = e;
            at.proxy = i;
        }
        plainSweep_.resize(kept);
        // Whatever the kept entries did not mark is new. Its zeros are placeholders that the
        // refresh below fills in before anything is sorted.
        for (std::uint32_t i : plain_) {
            if (!swept_[i])
                plainSweep_.push_back({0, 0, 0, 0, i, 0, proxies_[i].id});
        }
    }
    for (SweepEntry& e : plainSweep_)
        refresh(e);
    std::size_t moves = 0;
    // Counts shifted entries: 100 kept ones may shift by 864 places in all before the repair gives
    // way to a full sort. The check falls between two insertions, so no entry is lost by stopping
    // early.
    const std::size_t budget = 8 * kept + 64;
    for (std::size_t i = 1; i < kept && moves <= budget; ++i) {
        const SweepEntry entry = plainSweep_[i];
        std::size_t j = i;
        for (; j > 0 && entry < plainSweep_[j - 1]; --j)
            plainSweep_[j] = plainSweep_[j - 1];
        plainSweep_[j] = entry;
        moves += i - j;
    }
    const auto newcomers = plainSweep_.begin() + static_cast<std::ptrdiff_t>(kept);
    if (moves > budget)  // shuffled too much to repair
        std::sort(plainSweep_.begin(), newcomers);
    if (newcomers != plainSweep_.end()) {
        std::sort(newcomers, plainSweep_.end());
        // Into a kept buffer: an in-place merge would take memory of its own every time.
        sweepScratch_.resize(plainSweep_.size());
        std::merge(plainSweep_.begin(), newcomers, newcomers, plainSweep_.end(),
                   sweepScratch_.begin());
        plainSweep_.swap(sweepScratch_);
    }
}

// Without a trigger the contacts stay empty, and reportEnters() then forgets all touching pairs.
// Otherwise pairs come from three places: active against active, triggers with bodies against
// plain colliders, and planes against the rest. Planes are not tested against each other.
void PhysicsSystem::findContacts() {
    contacts_.clear();
    if (!anyTrigger_)
        return;
    // Triggers and bodies among themselves: few, so sorted afresh.
    activeSweep_.clear();
    for (std::uint32_t i : active_) {
        const Proxy& p = proxies_[i];
        const Bounds& box = placed_[i].box;
        if (std::isfinite(box.min.x) && std::isfinite(box.max.x)) {
            activeSweep_.push_back({box.min.x, box.max.x, box.min.z, box.max.z, i,
                                    (p.trigger ? kTrigger : 0u) | (p.body ? kBody : 0u), p.id});
        }
    }
    std::sort(activeSweep_.begin(), activeSweep_.end());
    for (std::size_t s = 0; s < activeSweep_.size(); ++s) {
        const SweepEntry& e = activeSweep_[s];
        // In order of minX, the first entry that starts beyond e.maxX ends the search, since those
        // after it start no earlier. For an entry spanning 0 to 2, one that starts at 3 stops the
        // loop.
        for (std::size_t u = s + 1; u < activeSweep_.size() && activeSweep_[u].minX <= e.maxX;
             ++u) {
            if (((e.flags | activeSweep_[u].flags) & (kTrigger | kBody)) == (kTrigger | kBody))
                consider(e.proxy, activeSweep_[u].proxy);
        }
    }
    // Each trigger with a body against the plain colliders whose x range meets its own.
    if (plainNeeded_) {
        sortPlainSweep();
        // A plain collider has neither trigger nor body, so the other side must bring both.
        for (const SweepEntry& e : activeSweep_) {
            if (e.flags != (kTrigger | kBody))
                continue;
            // Widened a little so that rounding never cuts off a box that reaches e.
            const float from = e.minX - plainWidth_ * 1.001f - std::abs(e.minX) * 1e-6f;
            // Walks back from the last box that starts at or before e.maxX. No plain box is wider
            // than plainWidth_, so the walk can end early: with e.minX at 10 and a width of 3, a
            // box that starts at 6 ends by 9 and cannot reach e, nor can the ones before it.
            auto end =
                std::upper_bound(plainSweep_.begin(), plainSweep_.end(), e.maxX,
                                 [](float x, const SweepEntry& entry) { return x < entry.minX; });
            for (auto it = end; it != plainSweep_.begin();) {
                --it;
                if (it->minX < from)
                    break;
                if (it->maxX >= e.minX && it->minZ <= e.maxZ && e.minZ <= it->maxZ)
                    consider(e.proxy, it->proxy);
            }
        }
    }
    // Planes are endless, so they meet everything that reaches down to them.
    for (std::uint32_t i : planes_) {
        const Proxy& ground = proxies_[i];
        for (std::uint32_t j : active_)
            consider(i, j);
        if (ground.trigger && ground.body) {
            for (std::uint32_t j : plain_)
                consider(i, j);
        }
    }
}

// Both lists are in key order, so one forward walk finds the keys that were not there last step.
// If keys 5 and 9 were touching and now 5 and 7 are, only 7 is reported; 9 is forgotten and counts
// as new if it returns.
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
    // Replaced before the callbacks run, so that a collider removed by one of them is struck from
    // the new list.
    touching_.clear();
    for (const Contact& c : contacts_)
        touching_.push_back(c.key);
    // Callbacks may disable colliders (which clears their entries here) or create new ones; the
    // colliders themselves live at least until the end of the frame.
    auto notify = [](Collider& self, Collider& other) {
        GameObject& object = self.gameObject();
        deliver(object, other);
        Rigidbody* body = self.attachedRigidbody();
        // The body's object hears of the contact too, as when the collider sits on a child, but
        // not twice if both are the same object.
        if (body && &body->gameObject() != &object)
            deliver(body->gameObject(), other);
    };
    for (std::size_t e = 0; e < enters_.size(); ++e) {
        if (enters_[e].a && enters_[e].b)
            notify(*enters_[e].a, *enters_[e].b);
        // Checked again because the first callback may have removed either collider.
        if (enters_[e].a && enters_[e].b)
            notify(*enters_[e].b, *enters_[e].a);
    }
    enters_.clear();
}

void PhysicsSystem::deliver(GameObject& object, Collider& other) {
    const auto& components = object.components();
    // The size is read afresh each turn because a callback may change the list.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->isActiveAndEnabled())
            c->onTriggerEnter(other);
    }
}

// An id of 0 means not listed, which makes a second call harmless. Whether the collider is a plane
// is settled here and not looked at again in later steps.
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
    p.transform = &collider.transform();
    p.id = id;
    p.plane = collider.worldShape().kind() == ColliderShape::Kind::Plane;
    collider.physicsId_ = id;
    collider.proxy_ = static_cast<std::uint32_t>(proxies_.size());
    if (proxyOfId_.size() <= id)
        proxyOfId_.resize(id + 1, kNoProxy);
    proxyOfId_[id] = collider.proxy_;
    // The four arrays share one index, so they must grow and shrink together.
    proxies_.push_back(p);
    placed_.emplace_back();
    origins_.emplace_back();
    extents_.push_back({0, 0, 0, 0});
    plainStale_ = true;
}

void PhysicsSystem::removeCollider(Collider& collider) {
    const std::uint32_t id = collider.physicsId_;
    if (!id)
        return;
    const std::uint32_t index = collider.proxy_;
    // The last proxy fills the gap, so its collider and its entry in proxyOfId_ must learn the new
    // index. Of five proxies, removing the one at 1 moves the one at 4 there.
    if (index + 1 != proxies_.size()) {
        proxies_[index] = proxies_.back();
        proxies_[index].collider->proxy_ = index;
        proxyOfId_[proxies_[index].id] = index;
        placed_[index] = placed_.back();
        origins_[index] = origins_.back();
        extents_[index] = extents_.back();
    }
    proxies_.pop_back();
    placed_.pop_back();
    origins_.pop_back();
    extents_.pop_back();
    plainStale_ = true;
    proxyOfId_[id] = kNoProxy;
    collider.physicsId_ = 0;
    // The id will be given out again. A pair left here would make the next collider with that id
    // seem to be touching already, and its first contact would go unreported.
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                   [id](std::uint64_t key) {
                                       return (key >> 32) == id || (key & 0xffffffffu) == id;
                                   }),
                    touching_.end());
    // Clearing both sides makes reportEnters() skip the pair if this was called from one of its
    // callbacks.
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
    bodiesChanged_ = true;
    // Holds the place plus one, so that 0 can mean not listed; the first body gets 1.
    body.index_ = static_cast<std::uint32_t>(bodies_.size());
}

void PhysicsSystem::removeBody(Rigidbody& body) {
    if (!body.index_)
        return;
    const std::uint32_t index = body.index_ - 1;
    if (index + 1 != bodies_.size()) {
        bodies_[index] = bodies_.back();
        // The last body now sits at index, which is stored plus one as in addBody().
        bodies_[index]->index_ = index + 1;
    }
    bodies_.pop_back();
    bodiesChanged_ = true;
    body.index_ = 0;
}

}  // namespace sl
