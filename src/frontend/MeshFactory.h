#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, wound counter-clockwise seen from outside
};

// How finely round shapes are cut: far-away ones need few triangles, which matters most to a
// software rasteriser drawing an army.
enum class MeshDetail : std::uint8_t { Full, Low };
inline constexpr int kMeshDetailCount = 2;

// Builds the built-in shapes on the CPU; their sizes are listed beside MeshKind.
class MeshFactory {
public:
    static MeshData build(MeshKind kind, MeshDetail detail = MeshDetail::Full);
};

}  // namespace sl::frontend
