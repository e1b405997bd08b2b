/*
 * Bakes the parts of a unit into one mesh and hands out an id for it. A caller takes signature()
 * of the parts and passes both to find() or add(); the hash narrows the search and comparing the
 * parts decides, so a collision costs time but does not return the wrong mesh. add() appends to
 * the shared vertex and index arrays and leaves what is there alone, which keeps earlier ranges
 * and ids valid.
 */
#include "frontend/UnitMeshLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace sl::frontend {
namespace {

// Over the exact bits, a word at a time: parts from the same template come out bit for bit the
// same, and this runs for every unit in every frame.
std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Bytes after the last whole word would be left out; the fields hashed here are 4, 64 and 16
    // bytes long, so nothing is lost. The copy through memcpy avoids reading floats through an
    // integer pointer.
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, p + i, sizeof word);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        // A multiplication carries changes upwards only, so the shift brings the high bits back
        // down to the low ones.
        hash ^= hash >> 29;
    }
    return hash;
}

}  // namespace

bool UnitPart::operator==(const UnitPart& other) const {
    return kind == other.kind && local == other.local && colour == other.colour;
}

// What counts is the pointer, which is copied along with the library; the number it points to
// carries no meaning.
UnitMeshLibrary::UnitMeshLibrary() : _lineage(std::make_shared<const int>(0)) {}

// The order of the parts matters: the same parts in another order count as another unit and get a
// mesh of their own.
std::uint64_t UnitMeshLibrary::signature(const std::vector<UnitPart>& parts) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const UnitPart& part : parts) {
        const auto kind = static_cast<std::uint32_t>(part.kind);
        hash = mix(hash, &kind, sizeof kind);
        hash = mix(hash, &part.local, sizeof part.local);
        hash = mix(hash, &part.colour, sizeof part.colour);
    }
    return hash;
}

int UnitMeshLibrary::find(std::uint64_t signature, const std::vector<UnitPart>& parts) const {
    const auto [first, last] = _bySignature.equal_range(signature);
    for (auto it = first; it != last; ++it) {
        if (_meshes[static_cast<std::size_t>(it->second)].parts == parts) {
            return it->second;
        }
    }
    return -1;
}

int UnitMeshLibrary::add(std::uint64_t signature, const std::vector<UnitPart>& parts) {
    // Looked up before the capacity test, so a full library still returns the ids it has already
    // given out.
    if (const int known = find(signature, parts); known >= 0) {
        return known;
    }
    if (parts.empty() || _meshes.size() >= kCapacity) {
        return -1;
    }
    UnitMesh mesh;
    mesh.parts = parts;
    // The bounds start inside out, so the first vertex replaces both.
    mesh.boundsMin = glm::vec3(std::numeric_limits<float>::max());
    mesh.boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
    for (const UnitPart& part : parts) {
        if (part.kind == MeshKind::Sphere || part.kind == MeshKind::Capsule ||
            part.kind == MeshKind::Cylinder || part.kind == MeshKind::Cone) {
            // Columns of length 2, 1 and 1 give a radius of 1.
            mesh.roundRadius = std::max(mesh.roundRadius,
                                        0.5f * std::max({glm::length(glm::vec3(part.local[0])),
                                                         glm::length(glm::vec3(part.local[1])),
                                                         glm::length(glm::vec3(part.local[2]))}));
        }
    }
    for (int d = 0; d < kMeshDetailCount; ++d) {
        UnitMeshRange& range = mesh.ranges[static_cast<std::size_t>(d)];
        range.firstVertex = static_cast<std::uint32_t>(_vertices.size());
        range.firstIndex = static_cast<std::uint32_t>(_indices.size());
        for (const UnitPart& part : parts) {
            const MeshData shape = MeshFactory::build(part.kind, static_cast<MeshDetail>(d));
            const glm::mat3 linear(part.local);
            // The inverse transpose keeps normals perpendicular to the surface under uneven
            // scaling. A part flattened to almost no volume has no usable inverse, so its plain
            // matrix stands in.
            const glm::mat3 normalMatrix = std::abs(glm::determinant(linear)) > 1e-12f
                                               ? glm::transpose(glm::inverse(linear))
                                               : linear;
            // Counted from this detail's first vertex: after parts with 24 vertices, a shape's
            // index 3 becomes 27. The renderer passes firstVertex as the base vertex, which adds
            // the rest.
            const auto base = static_cast<std::uint32_t>(_vertices.size()) - range.firstVertex;
            for (const MeshVertex& v : shape.vertices) {
                UnitMeshVertex out;
                out.position = glm::vec3(part.local * glm::vec4(v.position, 1.0f));
                const glm::vec3 n = normalMatrix * v.normal;
                const float length = glm::length(n);
                out.normal = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
                out.colour = part.colour;
                _vertices.push_back(out);
                if (d == 0) {
                    mesh.boundsMin = glm::min(mesh.boundsMin, out.position);
                    mesh.boundsMax = glm::max(mesh.boundsMax, out.position);
                    mesh.reach = std::max(mesh.reach, glm::length(out.position));
                }
            }
            // A mirrored part turns its triangles inside out; turn them back.
            const bool mirrored = glm::determinant(linear) < 0.0f;
            for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
                const std::uint32_t a = base + shape.indices[i];
                const std::uint32_t b = base + shape.indices[i + 1];
                const std::uint32_t c = base + shape.indices[i + 2];
                // Swapping the last two corners reverses the winding, so 0, 1, 2 becomes 0, 2, 1.
                _indices.insert(_indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
            }
        }
        range.vertexCount = static_cast<std::uint32_t>(_vertices.size()) - range.firstVertex;
        range.indexCount = static_cast<std::uint32_t>(_indices.size()) - range.firstIndex;
    }
    // The id is the place the mesh is about to take, so it is read before the push.
    const int id = static_cast<int>(_meshes.size());
    _meshes.push_back(std::move(mesh));
    _bySignature.emplace(signature, id);
    return id;
}

}  // namespace sl::frontend
