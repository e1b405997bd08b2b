#include "units/TargetIndex.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"

namespace sl {

namespace {

// Queries from farther out than this (or from a non-finite point) walk every entry instead.
constexpr double kQueryFar = 1.0e12;

// A ring of cells may only end the search when it is farther than the best distance with a
// margin. The margin covers the float rounding of the distance the walk computes (a few parts in
// ten million) many times over; cells themselves are placed in double precision.
constexpr double kRelativeMargin = 1.0e-5;
constexpr double kAbsoluteMargin = 1.0e-9;

bool finite(Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

double lowered(double gap) {
    return gap * (1.0 - kRelativeMargin) - kAbsoluteMargin;
}

}  // namespace

void TargetIndex::clear() {
    list_ = TroopList();
    synced_ = false;
    entries_.clear();
    slots_.clear();
    pending_.clear();
    gridItems_.clear();
    cellStart_.clear();
    cellsX_ = cellsZ_ = 0;
}

void TargetIndex::sync(const TroopList& list, std::uint64_t positionsEpoch, WorkerPool* pool,
                       World* world) {
    if (!synced_ || positionsEpoch != epoch_) {
        epoch_ = positionsEpoch;
        fullRead(list, pool, world);
        return;
    }
    if (list.sharesStorageWith(list_))
        return;
    merge(list);
    // Many newcomers beside the grid make every question slow; positions are still valid, so
    // reading them all again is allowed.
    if (pending_.size() > 32 + slots_.size() / 8)
        fullRead(list, pool, world);
}

TargetIndex::Entry TargetIndex::entryAt(const ObjectRef& ref, std::uint32_t order) {
    Entry e{0, 0, 0, order, ref};
    if (const GameObject* object = ref.get()) {
        const Vec3 p = object->transform().position();
        e.x = p.x;
        e.y = p.y;
        e.z = p.z;
        // Any distance to a non-finite position is NaN or infinite: never picked.
        if (!finite(p))
            e.order = kGone;
    } else {
        e.order = kGone;  // a handle that died never comes back
    }
    return e;
}

std::uint32_t TargetIndex::addEntry(const ObjectRef& ref, std::uint32_t order, bool toGrid) {
    const Entry e = entryAt(ref, order);
    const auto index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(e);
    if (e.order != kGone && (!toGrid || std::fabs(e.x) > kFar || std::fabs(e.z) > kFar))
        pending_.push_back(index);
    return index;
}

void TargetIndex::fullRead(const TroopList& list, WorkerPool* pool, World* world) {
    const std::vector<ObjectRef>& items = list.items();
    const std::size_t n = items.size();
    entries_.resize(n);
    slots_.resize(n);
    pending_.clear();
    // Each entry is read alone, so the ranges may fall anywhere.
    const auto read = [&](std::size_t begin, std::size_t end, std::size_t) {
        std::optional<World::Scope> scope;
        if (world)
            scope.emplace(*world);
        for (std::size_t k = begin; k < end; ++k) {
            entries_[k] = entryAt(items[k], static_cast<std::uint32_t>(k));
            slots_[k] = static_cast<std::uint32_t>(k);
        }
    };
    if (pool)
        pool->forRanges(n, read);
    else
        read(0, n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        const Entry& e = entries_[k];
        if (e.order != kGone && (std::fabs(e.x) > kFar || std::fabs(e.z) > kFar))
            pending_.push_back(static_cast<std::uint32_t>(k));
    }
    nextOrder_ = static_cast<std::uint32_t>(n);
    buildGrid();
    list_ = list;
    synced_ = true;
    ++fullReads_;
}

void TargetIndex::merge(const TroopList& list) {
    // The list only grows at the end and loses entries anywhere (order kept), so walking both
    // in step matches every surviving entry. Whatever the edit was, the matches keep their list
    // order and the rest is read as new, so the result stays exact; an unusual edit only costs
    // more newcomers.
    const std::vector<ObjectRef>& before = list_.items();
    const std::vector<ObjectRef>& now = list.items();
    newSlots_.clear();
    std::size_t i = 0;
    for (std::size_t j = 0; j < now.size();) {
        if (i < before.size() && before[i] == now[j]) {
            newSlots_.push_back(slots_[i]);
            ++i;
            ++j;
        } else if (i < before.size()) {
            entries_[slots_[i]].order = kGone;
            ++i;
        } else {
            newSlots_.push_back(addEntry(now[j], nextOrder_++, false));
            ++j;
        }
    }
    for (; i < before.size(); ++i)
        entries_[slots_[i]].order = kGone;
    slots_.swap(newSlots_);
    list_ = list;
    ++merges_;
}

std::int64_t TargetIndex::cellX(double x) const {
    return static_cast<std::int64_t>(std::floor((x - originX_) * inverseCell_));
}

std::int64_t TargetIndex::cellZ(double z) const {
    return static_cast<std::int64_t>(std::floor((z - originZ_) * inverseCell_));
}

void TargetIndex::buildGrid() {
    double minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    std::size_t count = 0;
    for (const Entry& e : entries_) {
        if (e.order == kGone || std::fabs(e.x) > kFar || std::fabs(e.z) > kFar)
            continue;
        if (count == 0) {
            minX = maxX = e.x;
            minZ = maxZ = e.z;
        } else {
            minX = std::min(minX, double(e.x));
            maxX = std::max(maxX, double(e.x));
            minZ = std::min(minZ, double(e.z));
            maxZ = std::max(maxZ, double(e.z));
        }
        ++count;
    }
    gridItems_.clear();
    if (count == 0) {
        cellsX_ = cellsZ_ = 0;
        cellStart_.assign(1, 0);
        return;
    }
    // About two units per cell where they stand evenly; never more cells than four per unit.
    const double width = maxX - minX;
    const double depth = maxZ - minZ;
    const double area = std::max(width, 1.0) * std::max(depth, 1.0);
    cell_ = std::max(1.0, std::sqrt(area / double(count)) * 1.4);
    for (;;) {
        cellsX_ = static_cast<std::int64_t>(width / cell_) + 1;
        cellsZ_ = static_cast<std::int64_t>(depth / cell_) + 1;
        if (cellsX_ * cellsZ_ <= static_cast<std::int64_t>(4 * count + 64))
            break;
        cell_ *= 1.5;
    }
    inverseCell_ = 1.0 / cell_;
    originX_ = minX;
    originZ_ = minZ;

    const auto cells = static_cast<std::size_t>(cellsX_ * cellsZ_);
    cellStart_.assign(cells + 1, 0);
    scratch_.clear();
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.order == kGone || std::fabs(e.x) > kFar || std::fabs(e.z) > kFar)
            continue;
        const std::int64_t cx = std::clamp<std::int64_t>(cellX(e.x), 0, cellsX_ - 1);
        const std::int64_t cz = std::clamp<std::int64_t>(cellZ(e.z), 0, cellsZ_ - 1);
        const auto c = static_cast<std::uint32_t>(cz * cellsX_ + cx);
        scratch_.push_back(c);
        scratch_.push_back(i);
        ++cellStart_[c + 1];
    }
    for (std::size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    gridItems_.resize(count);
    // cellStart_[c] serves as the fill cursor of cell c, then is shifted back.
    for (std::size_t k = 0; k < scratch_.size(); k += 2)
        gridItems_[cellStart_[scratch_[k]]++] = scratch_[k + 1];
    for (std::size_t c = cells; c > 0; --c)
        cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

void TargetIndex::consider(std::uint32_t e, Vec3 from, Hit& best, std::uint32_t& bestOrder) const {
    const Entry& entry = entries_[e];
    if (entry.order == kGone)
        return;
    const float d = math::distance(Vec3(entry.x, entry.y, entry.z), from);
    if (!(d < kNone))
        return;
    if (d < best.distance || (d == best.distance && entry.order < bestOrder)) {
        best.distance = d;
        best.entry = entry.ref;
        bestOrder = entry.order;
    }
}

TargetIndex::Hit TargetIndex::nearest(Vec3 from, float maxDistance) const {
    Hit best;
    std::uint32_t bestOrder = kGone;
    const double qx = from.x;
    const double qz = from.z;
    if (!finite(from) || std::fabs(qx) > kQueryFar || std::fabs(qz) > kQueryFar) {
        for (std::uint32_t e = 0; e < entries_.size(); ++e)
            consider(e, from, best, bestOrder);
    } else {
        for (std::uint32_t e : pending_)
            consider(e, from, best, bestOrder);
        const auto visitCell = [&](std::int64_t cx, std::int64_t cz) {
            const auto c = static_cast<std::size_t>(cz * cellsX_ + cx);
            for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
                consider(gridItems_[k], from, best, bestOrder);
        };
        // Whether every unit of the cell lies farther than the best found (or the limit): then
        // none of them can win, not even a tie.
        const auto beyond = [&](std::int64_t cx, double dz) {
            if (!(best.distance < kNone) && !(maxDistance < kNone))
                return false;
            const double left = originX_ + double(cx) * cell_;
            const double dx = std::max({0.0, left - qx, qx - (left + cell_)});
            const double bound = lowered(std::sqrt(dx * dx + dz * dz));
            return double(best.distance) < bound || bound > double(maxDistance);
        };
        const auto rowGap = [&](std::int64_t cz) {
            const double bottom = originZ_ + double(cz) * cell_;
            return std::max({0.0, bottom - qz, qz - (bottom + cell_)});
        };
        const std::int64_t qcx = cellX(qx);
        const std::int64_t qcz = cellZ(qz);
        // Rings closer than this hold no cell of the grid.
        const std::int64_t toX = qcx < 0 ? -qcx : (qcx >= cellsX_ ? qcx - (cellsX_ - 1) : 0);
        const std::int64_t toZ = qcz < 0 ? -qcz : (qcz >= cellsZ_ ? qcz - (cellsZ_ - 1) : 0);
        for (std::int64_t r = std::max(toX, toZ); cellsX_ > 0; ++r) {
            const std::int64_t x0 = std::max<std::int64_t>(qcx - r, 0);
            const std::int64_t x1 = std::min<std::int64_t>(qcx + r, cellsX_ - 1);
            const std::int64_t z0 = std::max<std::int64_t>(qcz - r, 0);
            const std::int64_t z1 = std::min<std::int64_t>(qcz + r, cellsZ_ - 1);
            for (std::int64_t cz = z0; cz <= z1; ++cz) {
                const double dz = rowGap(cz);
                if (cz == qcz - r || cz == qcz + r) {
                    // Outwards from the query's column: cells only get farther, so the first
                    // one beyond ends each side of the row.
                    const std::int64_t middle = std::clamp(qcx, x0, x1);
                    for (std::int64_t cx = middle; cx <= x1 && !beyond(cx, dz); ++cx)
                        visitCell(cx, cz);
                    for (std::int64_t cx = middle - 1; cx >= x0 && !beyond(cx, dz); --cx)
                        visitCell(cx, cz);
                } else {
                    if (qcx - r >= 0 && qcx - r < cellsX_ && !beyond(qcx - r, dz))
                        visitCell(qcx - r, cz);
                    if (r > 0 && qcx + r >= 0 && qcx + r < cellsX_ && !beyond(qcx + r, dz))
                        visitCell(qcx + r, cz);
                }
            }
            // Every cell not visited yet lies beyond one of the square's sides; the nearest
            // such side bounds the horizontal, hence the 3D, distance of what is left.
            double gap = std::numeric_limits<double>::infinity();
            if (qcx - r > 0)
                gap = std::min(gap, qx - (originX_ + double(qcx - r) * cell_));
            if (qcx + r < cellsX_ - 1)
                gap = std::min(gap, originX_ + double(qcx + r + 1) * cell_ - qx);
            if (qcz - r > 0)
                gap = std::min(gap, qz - (originZ_ + double(qcz - r) * cell_));
            if (qcz + r < cellsZ_ - 1)
                gap = std::min(gap, originZ_ + double(qcz + r + 1) * cell_ - qz);
            if (gap == std::numeric_limits<double>::infinity())
                break;
            const double bound = lowered(gap);
            if (double(best.distance) < bound || bound > double(maxDistance))
                break;
        }
    }
    if (!(best.distance <= maxDistance))
        return Hit{};
    return best;
}

TargetIndex::Hit TargetIndex::firstWithin(Vec3 from, float radius) const {
    Hit best;
    std::uint32_t bestOrder = kGone;
    const auto take = [&](std::uint32_t e) {
        const Entry& entry = entries_[e];
        if (entry.order == kGone || entry.order >= bestOrder)
            return;
        const float d = math::distance(Vec3(entry.x, entry.y, entry.z), from);
        if (d <= radius) {
            best.distance = d;
            best.entry = entry.ref;
            bestOrder = entry.order;
        }
    };
    const double qx = from.x;
    const double qz = from.z;
    if (!finite(from) || std::fabs(qx) > kQueryFar || std::fabs(qz) > kQueryFar ||
        !std::isfinite(radius)) {
        for (std::uint32_t e = 0; e < entries_.size(); ++e)
            take(e);
        return best;
    }
    for (std::uint32_t e : pending_)
        take(e);
    if (cellsX_ == 0 || !(radius >= 0))
        return best;
    // A distance within the radius has both horizontal offsets within it too (with the float
    // margin), so these cells hold every candidate.
    const double reach = double(radius) * (1.0 + kRelativeMargin) + kAbsoluteMargin;
    const std::int64_t x0 = std::max<std::int64_t>(cellX(qx - reach), 0);
    const std::int64_t x1 = std::min<std::int64_t>(cellX(qx + reach), cellsX_ - 1);
    const std::int64_t z0 = std::max<std::int64_t>(cellZ(qz - reach), 0);
    const std::int64_t z1 = std::min<std::int64_t>(cellZ(qz + reach), cellsZ_ - 1);
    for (std::int64_t cz = z0; cz <= z1; ++cz) {
        for (std::int64_t cx = x0; cx <= x1; ++cx) {
            const auto c = static_cast<std::size_t>(cz * cellsX_ + cx);
            for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
                take(gridItems_[k]);
        }
    }
    return best;
}

std::size_t TargetIndex::memoryBytes() const {
    const auto bytes = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
    return sizeof(*this) + bytes(entries_) + bytes(slots_) + bytes(newSlots_) + bytes(gridItems_) +
           bytes(cellStart_) + bytes(pending_) + bytes(scratch_);
}

}  // namespace sl
