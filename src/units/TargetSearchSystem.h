#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/System.h"
#include "model/TroopList.h"
#include "units/TargetIndex.h"
#include "units/TargetSearch.h"

namespace sl {

class World;

// The three target scans of the battle (a unit's attack-mode and defence scans, an energy ball's
// choice), each as the literal walk over the opposing list and as questions to a TargetIndex.
// One per world: world.system<TargetSearchSystem>().
//
// The index trusts the positions it read for as long as nothing can move a unit: from the first
// scan after the frame begins until the systems' afterUpdate. Units move only in
// NavigationSystem::afterUpdate (and by physics in the fixed steps, after which the positions are
// read again), so during the start(), update() and timed-callback passes every scan reads the
// positions the walk would read. Scans outside that window (between frames, from a system's
// afterUpdate or later) walk the list.
class TargetSearchSystem : public System {
public:
    static constexpr float kKeepTargetDistance = 2;
    static constexpr float kDefenceTriggerDistance = 25;

    struct DefenceScan {
        ObjectRef target;
        bool enemyNear = false;  // the nearest live enemy is within kDefenceTriggerDistance
    };

    struct Counters {
        std::uint64_t literal = 0;     // scans that walked the list
        std::uint64_t indexed = 0;     // scans answered by the index
        std::uint64_t mismatches = 0;  // Checked scans where the two answers differed
    };

    TargetSearch mode() const { return mode_; }
    void setMode(TargetSearch mode) { mode_ = mode; }

    // `opponents` must be the battle model's list itself (the index is kept per list), `own`
    // the scanning unit's position and `current` its target before the scan. Each returns the
    // target after the scan.
    ObjectRef attackScan(const TroopList& opponents, Vec3 own, const ObjectRef& current);
    DefenceScan defenceScan(const TroopList& opponents, Vec3 own, const ObjectRef& current);
    // Nearest live entry, earlier entries winning ties; `current` when there is none.
    ObjectRef nearestScan(const TroopList& opponents, Vec3 own, const ObjectRef& current);
    // The same scans from a component's shared update, on any thread: they read the index only
    // as it stands (made ready before the update pass). Empty where it is not ready (a list not
    // scanned before): the scan is then the ordered pass's, and the index is ready next frame.
    std::optional<ObjectRef> sharedAttackScan(const TroopList& opponents, Vec3 own,
                                              const ObjectRef& current);
    std::optional<DefenceScan> sharedDefenceScan(const TroopList& opponents, Vec3 own,
                                                 const ObjectRef& current);
    // A unit that will scan `opponents` next frame says so, from any thread: the list's index is
    // then made ready before that frame's update pass (and only then, as reading every
    // position again costs a frame in which nobody scans).
    void expectScan(const TroopList& opponents) const;

    // The walks, exactly as the rules read.
    static ObjectRef literalAttackScan(const TroopList& opponents, Vec3 own,
                                       const ObjectRef& current);
    static DefenceScan literalDefenceScan(const TroopList& opponents, Vec3 own,
                                          const ObjectRef& current);
    static ObjectRef literalNearestScan(const TroopList& opponents, Vec3 own,
                                        const ObjectRef& current);

    Counters counters() const;
    // Bytes held by the indexes (the lists they share with the battle model not counted).
    std::size_t memoryBytes() const;
    std::size_t fullReads() const;

    void beginFrame(World& world) override;
    void fixedStep(World& world, float dt) override;
    // Brings the indexes of the lists expected to be scanned up to date, for the shared scans.
    void beforeUpdate(World& world) override;
    void afterUpdate(World& world) override;
    void sceneUnloaded(World& world) override;

private:
    struct Slot {
        const TroopList* list = nullptr;
        std::uint64_t lastUse = 0;
        TargetIndex index;
    };

    // The index of `list`, up to date; null outside the window in which positions hold still.
    // Given the world, a full read of the positions is shared out over its workers.
    const TargetIndex* indexFor(const TroopList& list, World* world = nullptr);
    // The index of `list` only where it is already up to date; never changes anything.
    const TargetIndex* readyIndexFor(const TroopList& list) const;
    // Empty when the index's answer is no longer a live unit: the caller walks instead.
    std::optional<ObjectRef> indexedAttackScan(const TargetIndex& index, Vec3 own,
                                               const ObjectRef& current);
    std::optional<DefenceScan> indexedDefenceScan(const TroopList& opponents,
                                                  const TargetIndex& index, Vec3 own,
                                                  const ObjectRef& current);
    std::optional<ObjectRef> indexedNearestScan(const TargetIndex& index, Vec3 own,
                                                const ObjectRef& current);
    // Every scan's one choice of way: the walk in Literal mode, with no index or where the index
    // cannot answer; the index otherwise, checked against the walk in Checked mode.
    template <class Result, class Indexed, class Literal>
    Result dispatch(const char* scan, const TroopList& opponents, Vec3 own, Indexed indexed,
                    Literal literal, bool shared = false);
    void reportMismatch(const char* scan, Vec3 own, const ObjectRef& walked,
                        const ObjectRef& indexed);

    TargetSearch mode_ = TargetSearch::Indexed;
    bool stillWindow_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t uses_ = 0;
    std::array<Slot, 4> slots_;
    // Lists expected to be scanned next frame, made ready at the next beforeUpdate.
    mutable std::array<std::atomic<const TroopList*>, 4> asked_{};
    // Counted from shared scans too.
    std::atomic<std::uint64_t> literal_{0};
    std::atomic<std::uint64_t> indexed_{0};
    std::atomic<std::uint64_t> mismatches_{0};
};

}  // namespace sl
