/*
 * Culls a frame's units, picks a detail for each and lays out the rest for instanced drawing.
 * build() runs a counting sort over buckets of mesh and detail, so the instances of one batch lie
 * side by side in _models; a unit shown as an impostor goes to _quads and takes no bucket. _start
 * and _bucket are work arrays of build(), while the batches index into _models and hold until the
 * next build() or clear().
 */
#include "frontend/UnitBatcher.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "frontend/CameraMath.h"
#include "frontend/UnitMeshLibrary.h"

namespace sl::frontend {

void UnitBatcher::clear() {
    _models.clear();
    _batches.clear();
    _quads.clear();
    _counts = {};
}

std::size_t UnitBatcher::trianglesOf(const UnitBatch& batch, const UnitMeshLibrary& meshes) {
    const UnitMeshRange& range =
        meshes.mesh(batch.mesh).ranges[static_cast<std::size_t>(batch.detail)];
    return static_cast<std::size_t>(range.indexCount / 3) * batch.count;
}

std::size_t UnitBatcher::triangles(const UnitMeshLibrary& meshes) const {
    std::size_t total = _quads.size() * kQuadTriangles;
    for (const UnitBatch& batch : _batches) {
        total += trianglesOf(batch, meshes);
    }
    return total;
}

void UnitBatcher::build(const std::vector<UnitInstance>& units, const UnitMeshLibrary& meshes,
                        const Camera& camera, int drawableWidth, int drawableHeight,
                        ImpostorAtlas* atlas) {
    _models.clear();
    _batches.clear();
    _quads.clear();
    _counts = {};
    const UnitLod lod(camera, drawableWidth, drawableHeight);
    const std::size_t buckets = meshes.size() * kMeshDetailCount;
    // One slot more than there are buckets: each count goes one place to the right, so that the
    // running sum turns _start[b] into the first instance of bucket b and the last slot into the
    // total.
    _start.assign(buckets + 1, 0);
    _bucket.assign(units.size(), -1);

    for (std::size_t i = 0; i < units.size(); ++i) {
        const UnitInstance& unit = units[i];
        // Units without a merged mesh enter none of the counts, not even culled.
        if (unit.mesh < 0 || static_cast<std::size_t>(unit.mesh) >= meshes.size()) {
            continue;
        }
        const UnitMesh& mesh = meshes.mesh(unit.mesh);
        const glm::mat4& m = unit.model;
        const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                      glm::length(glm::vec3(m[2]))});
        const glm::vec3 centre(m * glm::vec4(0.5f * (mesh.boundsMin + mesh.boundsMax), 1.0f));
        const float radius = 0.5f * glm::length(mesh.boundsMax - mesh.boundsMin) * scale;
        if (!lod.visible(centre, radius)) {
            ++_counts.culled;
            continue;
        }
        // pixelsAcross() gives a diameter, so the round part's size is halved to the radius
        // detailFor() expects.
        UnitDetail detail =
            UnitLod::detailFor(lod.pixelsAcross(centre, radius),
                               0.5f * lod.pixelsAcross(centre, mesh.roundRadius * scale));
        if (detail == UnitDetail::Impostor) {
            const ImpostorCell* cell =
                atlas ? atlas->find(ImpostorAtlas::keyFor(unit.mesh, m, camera.position), meshes)
                      : nullptr;
            if (cell) {
                _quads.push_back(ImpostorAtlas::quad(*cell, m, camera.position));
                ++_counts.impostors;
                continue;
            }
            detail = UnitDetail::Coarse;
        }
        const MeshDetail cut = detail == UnitDetail::Full ? MeshDetail::Full : MeshDetail::Low;
        ++(detail == UnitDetail::Full ? _counts.full : _counts.coarse);
        const int bucket = unit.mesh * kMeshDetailCount + static_cast<int>(cut);
        _bucket[i] = bucket;
        ++_start[static_cast<std::size_t>(bucket) + 1];
    }
    // Counts of 2, 0, 3 and 1 are stored as 0, 2, 0, 3, 1 and become 0, 2, 2, 5, 6: bucket 2
    // starts at 2, and six matrices are needed.
    for (std::size_t b = 0; b < buckets; ++b) {
        _start[b + 1] += _start[b];
    }
    _models.resize(_start[buckets]);
    for (std::size_t b = 0; b < buckets; ++b) {
        if (_start[b + 1] > _start[b]) {
            _batches.push_back({static_cast<int>(b / kMeshDetailCount),
                                static_cast<MeshDetail>(b % kMeshDetailCount), _start[b],
                                _start[b + 1] - _start[b]});
        }
    }
    // Each write moves its bucket's start along, so this has to follow the loop that reads the
    // starts into the batches. Units keep their input order within a batch.
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (_bucket[i] >= 0) {
            _models[_start[static_cast<std::size_t>(_bucket[i])]++] = units[i].model;
        }
    }
}

}  // namespace sl::frontend
