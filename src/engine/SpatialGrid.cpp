#include "engine/SpatialGrid.h"

#include <algorithm>

namespace sl {

void SpatialGrid::build(const float* xs, const float* zs, std::size_t count, float cellSize) {
    cellSize_ = cellSize > 0 && std::isfinite(cellSize) ? cellSize : 1.0f;
    inverseCell_ = 1.0f / cellSize_;

    pointBucket_.resize(count);
    pointCellX_.resize(count);
    pointCellZ_.resize(count);
    std::int32_t minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t cx = cellCoord(xs[i] * inverseCell_);
        const std::int32_t cz = cellCoord(zs[i] * inverseCell_);
        pointCellX_[i] = cx;
        pointCellZ_[i] = cz;
        if (i == 0) {
            minX = maxX = cx;
            minZ = maxZ = cz;
        } else {
            minX = std::min(minX, cx);
            maxX = std::max(maxX, cx);
            minZ = std::min(minZ, cz);
            maxZ = std::max(maxZ, cz);
        }
    }

    // Dense while the bounds hold a few cells per point; a stray point far away turns it to the
    // hashed table rather than to a huge grid.
    const std::int64_t cells =
        (static_cast<std::int64_t>(maxX) - minX + 1) * (static_cast<std::int64_t>(maxZ) - minZ + 1);
    const std::int64_t denseLimit =
        std::max<std::int64_t>(4 * static_cast<std::int64_t>(count), 4096);
    std::uint32_t buckets;
    dense_ = count > 0 && cells <= denseLimit;
    if (dense_) {
        minX_ = minX;
        maxX_ = maxX;
        minZ_ = minZ;
        maxZ_ = maxZ;
        rows_ = static_cast<std::uint32_t>(maxZ - minZ + 1);
        buckets = static_cast<std::uint32_t>(cells);
    } else {
        // About two buckets per point keeps collisions rare without a large table.
        buckets = 64;
        while (buckets < count * 2 && buckets < (1u << 30))
            buckets <<= 1;
        mask_ = buckets - 1;
    }
    bucketStart_.assign(buckets + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t b = bucketOf(pointCellX_[i], pointCellZ_[i]);
        pointBucket_[i] = b;
        ++bucketStart_[b + 1];
    }
    for (std::uint32_t b = 0; b < buckets; ++b)
        bucketStart_[b + 1] += bucketStart_[b];

    order_.resize(count);
    slotCellX_.resize(count);
    slotCellZ_.resize(count);
    // bucketStart_[b] serves as the fill cursor of bucket b, then is shifted back below.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = bucketStart_[pointBucket_[i]]++;
        order_[slot] = static_cast<std::uint32_t>(i);
        slotCellX_[slot] = pointCellX_[i];
        slotCellZ_[slot] = pointCellZ_[i];
    }
    for (std::uint32_t b = buckets; b > 0; --b)
        bucketStart_[b] = bucketStart_[b - 1];
    bucketStart_[0] = 0;
}

}  // namespace sl
