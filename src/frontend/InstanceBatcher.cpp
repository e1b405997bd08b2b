/*
 * Arranges a frame's mesh instances into one packed array and a list of runs over it, by means of
 * a counting sort. The build first counts instances per bucket, then turns the counts into start
 * positions, drops each instance's index into its slot, sorts the blended buckets by distance and
 * packs the result. A batch's first and count refer to positions in the packed array, so the two
 * results belong together, and the next build replaces both.
 */
#include "frontend/InstanceBatcher.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace sl::frontend {
namespace {

bool isRound(MeshKind kind) {
    return kind == MeshKind::Sphere || kind == MeshKind::Capsule || kind == MeshKind::Cylinder ||
           kind == MeshKind::Cone;
}

// Particles blend whatever their alpha; other shapes count as opaque from 0.999 up.
bool isBlended(const MeshInstance& instance) {
    return instance.colour.a < 0.999f || instance.kind == MeshKind::Particle;
}

InstanceData pack(const MeshInstance& instance) {
    InstanceData d;
    d.model = instance.model;
    d.colour = instance.colour;
    const glm::mat3 linear(instance.model);
    // The inverse-transpose keeps normals perpendicular under non-uniform scale; a flattened
    // matrix has none, so fall back to the matrix itself and let the shader normalise.
    const glm::mat3 normal =
        std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    d.normal0 = glm::vec4(normal[0], instance.emission);
    d.normal1 = glm::vec4(normal[1], 0.0f);
    d.normal2 = glm::vec4(normal[2], 0.0f);
    return d;
}

}  // namespace

void InstanceBatcher::build(const std::vector<MeshInstance>& instances,
                            const glm::vec3& cameraPosition, float pixelsPerUnit) {
    _data.clear();
    _batches.clear();
    _order.clear();
    _distance.assign(instances.size(), 0.0f);

    // Bucket index = (pass * details + detail) * kinds + kind, so walking buckets in order gives
    // opaque then blended.
    constexpr int kPerPass = kMeshDetailCount * kMeshKindCount;
    constexpr int kBuckets = 2 * kPerPass;
    // Bucket b is counted in slot b + 1, so that after summing start[b] is its first position and
    // start[kBuckets] the total.
    std::array<std::size_t, kBuckets + 1> start{};
    // Chooses 1 (low detail) when radius / distance * pixelsPerUnit is below the limit, multiplied
    // out so that a camera at the centre divides by nothing. With radius 0.5 and 800 pixels per
    // unit, 400 < 14 * distance holds beyond about 28.6 units.
    auto detailOf = [&](const MeshInstance& m) {
        if (pixelsPerUnit <= 0.0f || !isRound(m.kind)) {
            return 0;
        }
        const float radius =
            0.5f * std::max({glm::length(glm::vec3(m.model[0])), glm::length(glm::vec3(m.model[1])),
                             glm::length(glm::vec3(m.model[2]))});
        const float distance = glm::length(glm::vec3(m.model[3]) - cameraPosition);
        return radius * pixelsPerUnit < kLowDetailPixels * distance ? 1 : 0;
    };
    auto bucketOf = [&](const MeshInstance& m) {
        return (isBlended(m) ? kPerPass : 0) + detailOf(m) * kMeshKindCount +
               static_cast<int>(m.kind);
    };
    // Has to be checked before bucketOf, since a kind past the end would be counted in a
    // neighbouring bucket.
    auto usable = [](const MeshInstance& m) {
        return static_cast<int>(m.kind) < kMeshKindCount && m.colour.a > 0.0f;
    };
    for (const MeshInstance& m : instances) {
        if (usable(m)) {
            ++start[bucketOf(m) + 1];
        }
    }
    // Counts of 2, 0 and 3 become starts 0, 2, 2 and 5.
    for (int b = 0; b < kBuckets; ++b) {
        start[b + 1] += start[b];
    }
    _order.resize(start[kBuckets]);
    std::array<std::size_t, kBuckets> next{};
    // The copy advances as slots fill; start itself stays intact for the batch ranges below.
    std::copy(start.begin(), start.begin() + kBuckets, next.begin());
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const MeshInstance& m = instances[i];
        if (!usable(m)) {
            continue;
        }
        // Instances are visited in input order, so each bucket keeps that order.
        _order[next[bucketOf(m)]++] = i;
        if (isBlended(m)) {
            _distance[i] = glm::length(glm::vec3(m.model[3]) - cameraPosition);
        }
    }

    _data.reserve(_order.size());
    for (int b = 0; b < kBuckets; ++b) {
        const std::size_t first = start[b];
        const std::size_t count = start[b + 1] - first;
        if (count == 0) {
            continue;
        }
        const bool blended = b >= kPerPass;
        if (blended) {
            // Stable, so instances at equal distance do not swap places.
            std::stable_sort(
                _order.begin() + static_cast<std::ptrdiff_t>(first),
                _order.begin() + static_cast<std::ptrdiff_t>(first + count),
                [this](std::size_t a, std::size_t c) { return _distance[a] > _distance[c]; });
        }
        for (std::size_t k = first; k < first + count; ++k) {
            _data.push_back(pack(instances[_order[k]]));
        }
        // Undoes the bucket formula. If there were 8 kinds, bucket 27 would be blended (27 >= 16),
        // low detail (11 / 8 = 1) and kind 3.
        const auto detail = static_cast<MeshDetail>((b % kPerPass) / kMeshKindCount);
        _batches.push_back(
            {static_cast<MeshKind>(b % kMeshKindCount), detail, blended, first, count});
    }
}

}  // namespace sl::frontend
