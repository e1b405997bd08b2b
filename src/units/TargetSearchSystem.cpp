#include "units/TargetSearchSystem.h"

#include <limits>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"

namespace sl {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float distanceTo(const ObjectRef& other, Vec3 own) {
    const GameObject* o = other.get();
    return o ? math::distance(o->transform().position(), own) : kInfinity;
}

bool heldWithin(const ObjectRef& target, Vec3 own, float reach) {
    return target.alive() && distanceTo(target, own) <= reach;
}

// The index learns of deaths when it reads the list; objects are only destroyed at the end of a
// frame, so an answer that died since is a broken assumption, and the caller walks instead.
std::optional<ObjectRef> live(const TargetIndex::Hit& hit) {
    if (!hit.entry.alive())
        return std::nullopt;
    return hit.entry;
}

std::string describe(const ObjectRef& ref) {
    const GameObject* o = ref.get();
    return o ? "\"" + o->name() + "\"" : std::string("none");
}

}  // namespace

// ---- The walks
// -----------------------------------------------------------------------------------

ObjectRef TargetSearchSystem::literalAttackScan(const TroopList& opponents, Vec3 own,
                                                const ObjectRef& current) {
    ObjectRef target = current;
    float best = kInfinity;
    for (const ObjectRef& entry : opponents) {
        const GameObject* enemy = entry.get();
        if (!enemy)
            continue;
        const float d = math::distance(enemy->transform().position(), own);
        if (d < best) {
            best = d;
            // The check sees any switch made earlier in this walk.
            if (!heldWithin(target, own, kKeepTargetDistance))
                target = entry;
        }
    }
    return target;
}

TargetSearchSystem::DefenceScan TargetSearchSystem::literalDefenceScan(const TroopList& opponents,
                                                                       Vec3 own,
                                                                       const ObjectRef& current) {
    DefenceScan scan{current, false};
    float best = kInfinity;
    for (const ObjectRef& entry : opponents) {
        const GameObject* enemy = entry.get();
        if (!enemy)
            continue;
        const float d = math::distance(enemy->transform().position(), own);
        if (d < best) {
            best = d;
            if (!scan.target.alive())
                scan.target = entry;
        }
    }
    scan.enemyNear = !(best > kDefenceTriggerDistance);
    if (!scan.enemyNear)
        scan.target.reset();
    return scan;
}

ObjectRef TargetSearchSystem::literalNearestScan(const TroopList& opponents, Vec3 own,
                                                 const ObjectRef& current) {
    ObjectRef target = current;
    float best = kInfinity;
    for (const ObjectRef& entry : opponents) {
        const GameObject* unit = entry.get();
        if (!unit)
            continue;
        const float d = math::distance(unit->transform().position(), own);
        if (d < best) {
            best = d;
            target = entry;
        }
    }
    return target;
}

// ---- The same answers from the index
// -------------------------------------------------------------
//
// Why the walks' results can be read off the index. Let e_0 .. e_n-1 be the list, d_i the float
// distance of a live e_i (dead entries are skipped), T the target before the scan, and call a
// target "held" when it is live and its distance is at most 2. best starts at +infinity and only
// a strictly smaller d_i replaces it, so the walk acts exactly at the strict prefix minima of d in
// list order, p_1 < p_2 < ... < p_k, with d_p1 > d_p2 > ... > d_pk; NaN and +infinity are never
// below best, so they never act. p_k is the earliest entry with the least distance: a later equal
// distance is not strictly less.
//
// Attack scan. The target can only change at a prefix minimum, and only when the target held at
// that moment is not held.
//  (a) T held: it stays held at every check, so the result is T.
//  (b) Otherwise p_1 becomes the target. From then on the target is some e_pj, live, whose
//      distance is d_pj (the same call on the same positions gives the same float); it gives way
//      at p_j+1 exactly when d_pj > 2. So the result is the first p_j with d_pj <= 2, else p_k.
//      If any entry lies within 2, let q be the earliest: every live entry before it is farther
//      than 2 (or NaN), hence farther than d_q, so q is a prefix minimum, and every prefix
//      minimum before it is farther than 2. The first p_j within 2 is therefore q.
// Result: T if held; else the earliest entry within 2; else the earliest of the nearest; else (no
// live entry with a finite distance) T.
//
// Defence scan. best ends as the least distance, so the unit attacks iff some live entry lies
// within 25. The target is set at p_1 only if T is not live, and never replaced afterwards (p_1
// is live). p_1 is simply the first live entry with a finite distance, which a walk from the
// front of the list finds at once.
//
// Energy ball. Every prefix minimum replaces the target, so the result is p_k.

std::optional<ObjectRef> TargetSearchSystem::indexedAttackScan(const TargetIndex& index, Vec3 own,
                                                               const ObjectRef& current) {
    if (heldWithin(current, own, kKeepTargetDistance))
        return current;
    TargetIndex::Hit hit = index.firstWithin(own, kKeepTargetDistance);
    if (hit.entry.id().isNull())
        hit = index.nearest(own);
    if (hit.entry.id().isNull())
        return current;
    return live(hit);
}

std::optional<TargetSearchSystem::DefenceScan> TargetSearchSystem::indexedDefenceScan(
    const TroopList& opponents, const TargetIndex& index, Vec3 own, const ObjectRef& current) {
    DefenceScan scan;
    const TargetIndex::Hit nearest = index.nearest(own, kDefenceTriggerDistance);
    if (nearest.entry.id().isNull())
        return scan;
    if (!live(nearest))
        return std::nullopt;
    scan.enemyNear = true;
    if (current.alive()) {
        scan.target = current;
        return scan;
    }
    for (const ObjectRef& entry : opponents) {
        const GameObject* enemy = entry.get();
        if (enemy && math::distance(enemy->transform().position(), own) < kInfinity) {
            scan.target = entry;
            break;
        }
    }
    return scan;
}

std::optional<ObjectRef> TargetSearchSystem::indexedNearestScan(const TargetIndex& index, Vec3 own,
                                                                const ObjectRef& current) {
    const TargetIndex::Hit hit = index.nearest(own);
    if (hit.entry.id().isNull())
        return current;
    return live(hit);
}

// ---- Choosing the search
// -------------------------------------------------------------------------

namespace {

bool sameScan(const ObjectRef& a, const ObjectRef& b) {
    return a == b;
}
bool sameScan(const TargetSearchSystem::DefenceScan& a, const TargetSearchSystem::DefenceScan& b) {
    return a.target == b.target && a.enemyNear == b.enemyNear;
}
const ObjectRef& targetOf(const ObjectRef& scan) {
    return scan;
}
const ObjectRef& targetOf(const TargetSearchSystem::DefenceScan& scan) {
    return scan.target;
}

}  // namespace

template <class Result, class Indexed, class Literal>
Result TargetSearchSystem::dispatch(const char* scan, const TroopList& opponents, Vec3 own,
                                    Indexed indexed, Literal literal, bool shared) {
    const TargetIndex* index = mode_ == TargetSearch::Literal ? nullptr
                               : shared                       ? readyIndexFor(opponents)
                                                              : indexFor(opponents);
    const std::optional<Result> found = index ? indexed(*index) : std::nullopt;
    if (!found) {
        literal_.fetch_add(1, std::memory_order_relaxed);
        return literal();
    }
    indexed_.fetch_add(1, std::memory_order_relaxed);
    if (mode_ == TargetSearch::Checked) {
        const Result walked = literal();
        if (!sameScan(walked, *found))
            reportMismatch(scan, own, targetOf(walked), targetOf(*found));
        return walked;
    }
    return *found;
}

ObjectRef TargetSearchSystem::attackScan(const TroopList& opponents, Vec3 own,
                                         const ObjectRef& current) {
    return dispatch<ObjectRef>(
        "attack", opponents, own,
        [&](const TargetIndex& index) { return indexedAttackScan(index, own, current); },
        [&] { return literalAttackScan(opponents, own, current); });
}

TargetSearchSystem::DefenceScan TargetSearchSystem::defenceScan(const TroopList& opponents,
                                                                Vec3 own,
                                                                const ObjectRef& current) {
    return dispatch<DefenceScan>(
        "defence", opponents, own,
        [&](const TargetIndex& index) {
            return indexedDefenceScan(opponents, index, own, current);
        },
        [&] { return literalDefenceScan(opponents, own, current); });
}

std::optional<ObjectRef> TargetSearchSystem::sharedAttackScan(const TroopList& opponents, Vec3 own,
                                                              const ObjectRef& current) {
    if (mode_ != TargetSearch::Literal && !readyIndexFor(opponents))
        return std::nullopt;
    return dispatch<ObjectRef>(
        "attack", opponents, own,
        [&](const TargetIndex& index) { return indexedAttackScan(index, own, current); },
        [&] { return literalAttackScan(opponents, own, current); }, true);
}

std::optional<TargetSearchSystem::DefenceScan> TargetSearchSystem::sharedDefenceScan(
    const TroopList& opponents, Vec3 own, const ObjectRef& current) {
    if (mode_ != TargetSearch::Literal && !readyIndexFor(opponents))
        return std::nullopt;
    return dispatch<DefenceScan>(
        "defence", opponents, own,
        [&](const TargetIndex& index) {
            return indexedDefenceScan(opponents, index, own, current);
        },
        [&] { return literalDefenceScan(opponents, own, current); }, true);
}

ObjectRef TargetSearchSystem::nearestScan(const TroopList& opponents, Vec3 own,
                                          const ObjectRef& current) {
    return dispatch<ObjectRef>(
        "nearest", opponents, own,
        [&](const TargetIndex& index) { return indexedNearestScan(index, own, current); },
        [&] { return literalNearestScan(opponents, own, current); });
}

void TargetSearchSystem::reportMismatch(const char* scan, Vec3 own, const ObjectRef& walked,
                                        const ObjectRef& indexed) {
    mismatches_.fetch_add(1, std::memory_order_relaxed);
    if (World* world = World::current()) {
        world->log().error(std::string("target search: ") + scan + " scan at (" +
                           std::to_string(own.x) + ", " + std::to_string(own.y) + ", " +
                           std::to_string(own.z) + ") walked to " + describe(walked) +
                           " but the index chose " + describe(indexed));
    }
}

const TargetIndex* TargetSearchSystem::indexFor(const TroopList& list, World* world) {
    if (!stillWindow_)
        return nullptr;
    ++uses_;
    Slot* slot = nullptr;
    for (Slot& s : slots_) {
        if (s.list == &list) {
            slot = &s;
            break;
        }
    }
    if (!slot) {
        // A list not seen yet takes the slot used longest ago.
        slot = &slots_[0];
        for (Slot& s : slots_) {
            if (s.lastUse < slot->lastUse)
                slot = &s;
        }
        slot->list = &list;
        slot->index.clear();
    }
    slot->lastUse = uses_;
    slot->index.sync(list, frame_, world ? &world->system<WorkerPool>() : nullptr, world);
    return &slot->index;
}

const TargetIndex* TargetSearchSystem::readyIndexFor(const TroopList& list) const {
    if (!stillWindow_)
        return nullptr;
    for (const Slot& s : slots_) {
        if (s.list == &list) {
            const TargetIndex& index = s.index;
            const bool ready = index.synced() && index.positionsEpoch() == frame_ &&
                               list.sharesStorageWith(index.list());
            return ready ? &index : nullptr;
        }
    }
    expectScan(list);
    return nullptr;
}

void TargetSearchSystem::expectScan(const TroopList& opponents) const {
    for (std::atomic<const TroopList*>& asked : asked_) {
        const TroopList* seen = asked.load(std::memory_order_relaxed);
        if (seen == &opponents)
            return;
        if (!seen && (asked.compare_exchange_strong(seen, &opponents, std::memory_order_relaxed) ||
                      seen == &opponents))
            return;
    }
}

TargetSearchSystem::Counters TargetSearchSystem::counters() const {
    return {literal_.load(std::memory_order_relaxed), indexed_.load(std::memory_order_relaxed),
            mismatches_.load(std::memory_order_relaxed)};
}

void TargetSearchSystem::beforeUpdate(World& world) {
    if (!stillWindow_)
        return;
    for (std::atomic<const TroopList*>& asked : asked_) {
        if (const TroopList* list = asked.exchange(nullptr, std::memory_order_relaxed))
            indexFor(*list, &world);
    }
}

std::size_t TargetSearchSystem::memoryBytes() const {
    std::size_t bytes = sizeof(*this) - sizeof(slots_);
    for (const Slot& s : slots_)
        bytes += sizeof(Slot) - sizeof(TargetIndex) + s.index.memoryBytes();
    return bytes;
}

std::size_t TargetSearchSystem::fullReads() const {
    std::size_t reads = 0;
    for (const Slot& s : slots_)
        reads += s.index.fullReads();
    return reads;
}

void TargetSearchSystem::beginFrame(World&) {
    // Positions from the last frame are stale; the first scan reads them again.
    ++frame_;
    stillWindow_ = true;
}

void TargetSearchSystem::fixedStep(World&, float) {
    ++frame_;
}

void TargetSearchSystem::afterUpdate(World&) {
    stillWindow_ = false;
}

void TargetSearchSystem::sceneUnloaded(World&) {
    for (std::atomic<const TroopList*>& asked : asked_)
        asked.store(nullptr, std::memory_order_relaxed);
    for (Slot& s : slots_) {
        s.list = nullptr;
        s.index.clear();
    }
}

}  // namespace sl
