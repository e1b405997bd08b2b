#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/MeshFactory.h"
#include "frontend/RenderFrame.h"

namespace sl::frontend {

// One opaque shape of an animated object, in the frame of the object that carries the animator
// (its pose included): the renderer's mesh kind, the matrix that places the renderer's mesh
// there (fitting and size included) and its colour.
struct UnitPart {
    MeshKind kind = MeshKind::Cube;
    glm::mat4 local{1.0f};
    glm::vec4 colour{1.0f};

    bool operator==(const UnitPart& other) const;
};

struct UnitMeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 colour{1.0f};
};

// Where one detail of a merged mesh lies in the library's shared vertex and index arrays;
// indices count from the mesh's first vertex.
struct UnitMeshRange {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// All parts of one kind of unit as one mesh, once in full detail and once coarse, with the
// colours in the vertices: one instance draws the whole unit.
struct UnitMesh {
    std::vector<UnitPart> parts;
    std::array<UnitMeshRange, kMeshDetailCount> ranges{};
    glm::vec3 boundsMin{0.0f};  // of the full-detail mesh, in the unit's frame
    glm::vec3 boundsMax{0.0f};
    float reach = 0.0f;  // the farthest vertex from the unit's origin, so any pose stays inside
    float roundRadius = 0.0f;  // half the longest axis of its biggest round part (0: none)
};

// The merged meshes of the units seen so far, one for each distinct set of parts (a kind of unit
// with its side's colours). Meshes are only added, so an id stays valid for the library's life;
// a copy keeps the lineage, so a renderer that has uploaded the original only needs the new ones.
class UnitMeshLibrary {
public:
    // Beyond this many distinct units the rest are drawn part by part.
    static constexpr std::size_t kCapacity = 256;

    UnitMeshLibrary();

    static std::uint64_t signature(const std::vector<UnitPart>& parts);

    // The mesh of these parts, merged now if they are new; -1 once the library is full or for
    // no parts at all.
    int find(std::uint64_t signature, const std::vector<UnitPart>& parts) const;
    int add(std::uint64_t signature, const std::vector<UnitPart>& parts);

    std::size_t size() const { return _meshes.size(); }
    const UnitMesh& mesh(int id) const { return _meshes[static_cast<std::size_t>(id)]; }
    const std::vector<UnitMeshVertex>& vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    // Shared by the library and its copies; a renderer keeps one to know whose meshes it holds.
    const std::shared_ptr<const int>& lineage() const { return _lineage; }

private:
    std::vector<UnitMesh> _meshes;
    std::vector<UnitMeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::unordered_multimap<std::uint64_t, int> _bySignature;
    std::shared_ptr<const int> _lineage;
};

}  // namespace sl::frontend
