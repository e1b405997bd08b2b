#include "engine/SpatialGrid.h"

namespace sl {

void SpatialGrid::build(const float* xs, const float* zs, std::size_t count, float cellSize) {
    cellSize_ = cellSize > 0 && std::isfinite(cellSize) ? cellSize : 1.0f;
    inverseCell_ = 1.0f / cellSize_;

    // About two buckets per point keeps collisions rare without a large table.
    std::uint32_t buckets = 64;
    while (buckets < count * 2 && buckets < (1u << 30))
        buckets <<= 1;
    mask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);

    pointBucket_.resize(count);
    pointCellX_.resize(count);
    pointCellZ_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t cx = cellCoord(xs[i] * inverseCell_);
        const std::int32_t cz = cellCoord(zs[i] * inverseCell_);
        const std::uint32_t b = bucketOf(cx, cz);
        pointBucket_[i] = b;
        pointCellX_[i] = cx;
        pointCellZ_[i] = cz;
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
