#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>

#include "frontend/ImpostorAtlas.h"
#include "frontend/MeshFactory.h"
#include "frontend/RenderFrame.h"
#include "frontend/UnitLod.h"

namespace sl::frontend {

class UnitMeshLibrary;

// The instances of one merged mesh at one detail, drawn with one call.
struct UnitBatch {
    int mesh = 0;
    MeshDetail detail = MeshDetail::Full;
    std::size_t first = 0;
    std::size_t count = 0;
};

struct UnitCounts {
    std::size_t culled = 0;
    std::size_t full = 0;
    std::size_t coarse = 0;
    std::size_t impostors = 0;
};

// Sorts a frame's units by what they need: out of view (dropped), a merged mesh finely or
// coarsely cut (grouped by mesh), or an impostor quad, whose picture the atlas provides. A unit
// whose picture is not drawn yet shows as its coarse mesh meanwhile; without an atlas there are
// no impostors.
class UnitBatcher {
public:
    void build(const std::vector<UnitInstance>& units, const UnitMeshLibrary& meshes,
               const Camera& camera, int drawableWidth, int drawableHeight, ImpostorAtlas* atlas);

    void clear();

    const std::vector<glm::mat4>& models() const { return _models; }
    const std::vector<UnitBatch>& batches() const { return _batches; }
    const std::vector<ImpostorQuad>& quads() const { return _quads; }
    const UnitCounts& counts() const { return _counts; }
    // What drawing the batches and quads costs, as the frame-time overlay reports it.
    std::size_t triangles(const UnitMeshLibrary& meshes) const;
    static std::size_t trianglesOf(const UnitBatch& batch, const UnitMeshLibrary& meshes);
    static constexpr std::size_t kQuadTriangles = 2;

private:
    std::vector<glm::mat4> _models;
    std::vector<UnitBatch> _batches;
    std::vector<ImpostorQuad> _quads;
    std::vector<int> _bucket;  // per unit: mesh * details + detail, or -1
    std::vector<std::size_t> _start;
    UnitCounts _counts;
};

}  // namespace sl::frontend
