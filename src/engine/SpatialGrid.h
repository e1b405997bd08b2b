#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sl {

// Uniform grid of points on the ground plane (x, z), rebuilt in one pass whenever the points move.
// While the points lie close together the cells cover their bounds densely, one bucket per cell;
// when they are spread too far for that, cells are hashed into a table sized from the point
// count. Either way cells next to each other along z sit in neighbouring buckets, so a query reads
// a few runs of memory rather than one scattered place per cell. The buffers are kept between
// builds: a steady point count allocates nothing.
//
// Points are held in grid order (order()[slot] is the point's index). Callers that keep their
// own per-point data in that order read their neighbours from contiguous memory too.
class SpatialGrid {
public:
    // cellSize <= 0 is taken as 1.
    void build(const float* xs, const float* zs, std::size_t count, float cellSize);

    // visit(slot) for each point in the cells within radius of (x, z), cell column by cell
    // column; the caller filters by distance.
    template <class Visit>
    void forEachNear(float x, float z, float radius, Visit&& visit) const;
    // The same points in the same order, handed over as runs of slots visitRun(begin, end): a
    // dense grid gives one run a cell column, so the caller's own loop is all there is per point.
    template <class VisitRun>
    void forEachRunNear(float x, float z, float radius, VisitRun&& visitRun) const;

    const std::vector<std::uint32_t>& order() const { return order_; }
    std::size_t size() const { return order_.size(); }
    float cellSize() const { return cellSize_; }

private:
    static std::int32_t cellCoord(float v);
    std::uint32_t bucketOf(std::int32_t cx, std::int32_t cz) const {
        if (dense_) {
            return static_cast<std::uint32_t>(cx - minX_) * rows_ +
                   static_cast<std::uint32_t>(cz - minZ_);
        }
        return (static_cast<std::uint32_t>(cx) * 0x9E3779B1u + static_cast<std::uint32_t>(cz)) &
               mask_;
    }
    float cellSize_ = 1;
    float inverseCell_ = 1;
    bool dense_ = false;
    std::int32_t minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;  // dense bounds, in cells
    std::uint32_t rows_ = 0;                                  // dense cells along z
    std::uint32_t mask_ = 0;                                  // hashed buckets - 1
    std::vector<std::uint32_t> bucketStart_;                  // buckets + 1 entries
    // By slot: points sorted by bucket, in ascending index inside a bucket.
    std::vector<std::uint32_t> order_;
    std::vector<std::int32_t> slotCellX_;
    std::vector<std::int32_t> slotCellZ_;
    // By point.
    std::vector<std::uint32_t> pointBucket_;
    std::vector<std::int32_t> pointCellX_;
    std::vector<std::int32_t> pointCellZ_;
};

inline std::int32_t SpatialGrid::cellCoord(float v) {
    // Keeps the cast defined for huge or non-finite coordinates.
    if (!(v > -1e9f))
        v = -1e9f;
    if (!(v < 1e9f))
        v = 1e9f;
    // Rounds down without a call to floor.
    const std::int32_t i = static_cast<std::int32_t>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

template <class Visit>
void SpatialGrid::forEachNear(float x, float z, float radius, Visit&& visit) const {
    forEachRunNear(x, z, radius, [&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t k = begin; k < end; ++k)
            visit(k);
    });
}

template <class VisitRun>
void SpatialGrid::forEachRunNear(float x, float z, float radius, VisitRun&& visitRun) const {
    if (order_.empty())
        return;
    std::int32_t x0 = cellCoord((x - radius) * inverseCell_);
    std::int32_t x1 = cellCoord((x + radius) * inverseCell_);
    std::int32_t z0 = cellCoord((z - radius) * inverseCell_);
    std::int32_t z1 = cellCoord((z + radius) * inverseCell_);
    if (static_cast<std::int64_t>(x1) - x0 > 64 || static_cast<std::int64_t>(z1) - z0 > 64)
        return;  // a query this wide is a caller's mistake; the grid is for near neighbours
    const std::uint32_t* starts = bucketStart_.data();
    if (dense_) {
        x0 = std::max(x0, minX_);
        x1 = std::min(x1, maxX_);
        z0 = std::max(z0, minZ_);
        z1 = std::min(z1, maxZ_);
        if (x0 > x1 || z0 > z1)
            return;
        // A column of cells is one run of buckets, a cell each.
        const std::uint32_t rows = static_cast<std::uint32_t>(z1 - z0) + 1;
        std::uint32_t first = bucketOf(x0, z0);
        for (std::int32_t cx = x0; cx <= x1; ++cx, first += rows_) {
            const std::uint32_t begin = starts[first];
            const std::uint32_t end = starts[first + rows];
            if (begin < end)
                visitRun(begin, end);
        }
        return;
    }
    // Hashed: a column is a run of buckets, or two where it wraps round the end of the table,
    // and a bucket may hold other cells too.
    const std::uint32_t rows = static_cast<std::uint32_t>(z1 - z0) + 1;
    const std::uint32_t buckets = static_cast<std::uint32_t>(bucketStart_.size()) - 1;
    for (std::int32_t cx = x0; cx <= x1; ++cx) {
        const std::uint32_t first = bucketOf(cx, z0);
        const std::uint32_t firstRun = first + rows <= buckets ? rows : buckets - first;
        for (int run = 0; run < 2; ++run) {
            const std::uint32_t b = run == 0 ? first : 0;
            const std::uint32_t n = run == 0 ? firstRun : rows - firstRun;
            if (n == 0)
                continue;
            const std::uint32_t end = starts[b + n];
            for (std::uint32_t k = starts[b]; k < end; ++k) {
                if (slotCellX_[k] == cx && slotCellZ_[k] >= z0 && slotCellZ_[k] <= z1)
                    visitRun(k, k + 1);
            }
        }
    }
}

}  // namespace sl
