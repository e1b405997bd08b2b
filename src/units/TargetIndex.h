#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "model/TroopList.h"

namespace sl {

class WorkerPool;
class World;

// Where the units of one troop list stand, so that "nearest" and "first within" questions cost a
// few grid cells instead of a walk over the whole list, with the walk's exact answers:
//  - distances are math::distance(unit position, from), the very float the walk computes;
//  - among equal distances the entry earlier in the list wins (each entry carries its place in
//    list order);
//  - entries whose object is gone are skipped, and so are entries whose distance is NaN or
//    infinite, which a walk with a strict less-than never picks either.
//
// Positions are read when the index is brought up to date (sync) and are trusted until the next
// full read, so the owner must only ask while nothing moves the units (see TargetSearchSystem).
// Entries added to the list after the last full read are read when they are merged in and kept
// beside the grid until the next full read; entries taken out of the list are dropped at once.
//
// The grid is a dense array of square cells over the ground-plane (x, z) box of the units, sized
// from their number. Horizontal distance never exceeds the 3D distance, so a ring of cells that
// is farther than the best distance found bounds the search.
class TargetIndex {
public:
    static constexpr float kNone = std::numeric_limits<float>::infinity();

    struct Hit {
        ObjectRef entry;  // none when nothing qualifies
        float distance = kNone;
    };

    // Brings the index to `list`. A different `positionsEpoch` than the last full read re-reads
    // every position; the same one keeps them and only merges the list's changes. A full read
    // is shared out over `pool` when one is given (each position is a wait for memory), its
    // threads looking objects up in `world`.
    void sync(const TroopList& list, std::uint64_t positionsEpoch, WorkerPool* pool = nullptr,
              World* world = nullptr);
    // Forgets the list (drops the shared snapshot) but keeps the buffers.
    void clear();

    // The nearest entry, earliest in list order among equals, if its distance is at most
    // `maxDistance`.
    Hit nearest(Vec3 from, float maxDistance = kNone) const;
    // The earliest entry in list order whose distance is at most `radius`.
    Hit firstWithin(Vec3 from, float radius) const;

    const TroopList& list() const { return list_; }
    std::uint64_t positionsEpoch() const { return epoch_; }
    bool synced() const { return synced_; }
    std::size_t fullReads() const { return fullReads_; }
    std::size_t merges() const { return merges_; }
    // Bytes held by the index's own buffers (not the shared list).
    std::size_t memoryBytes() const;

private:
    struct Entry {
        float x, y, z;
        std::uint32_t order;  // rises along the list; kGone once the entry left it or died
        ObjectRef ref;
    };
    static constexpr std::uint32_t kGone = std::numeric_limits<std::uint32_t>::max();
    // Beyond this the grid would need too many cells; such entries stay beside it.
    static constexpr float kFar = 1.0e6f;

    void fullRead(const TroopList& list, WorkerPool* pool, World* world);
    static Entry entryAt(const ObjectRef& ref, std::uint32_t order);
    void merge(const TroopList& list);
    // Adds the entry at list place `order`, reading its position now; returns its index.
    std::uint32_t addEntry(const ObjectRef& ref, std::uint32_t order, bool toGrid);
    void buildGrid();

    void consider(std::uint32_t e, Vec3 from, Hit& best, std::uint32_t& bestOrder) const;
    std::int64_t cellX(double x) const;
    std::int64_t cellZ(double z) const;

    TroopList list_;
    bool synced_ = false;
    std::uint64_t epoch_ = 0;
    std::size_t fullReads_ = 0;
    std::size_t merges_ = 0;
    std::uint32_t nextOrder_ = 0;

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;      // by list place: index in entries_
    std::vector<std::uint32_t> newSlots_;   // merge scratch
    std::vector<std::uint32_t> gridItems_;  // by cell, in list order inside a cell
    std::vector<std::uint32_t> cellStart_;  // cells + 1
    std::vector<std::uint32_t> pending_;    // entries kept beside the grid
    std::vector<std::uint32_t> scratch_;

    double originX_ = 0, originZ_ = 0;
    double cell_ = 1, inverseCell_ = 1;
    std::int64_t cellsX_ = 0, cellsZ_ = 0;
};

}  // namespace sl
