#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

class UnitMeshLibrary;

// Which picture of a unit a far view needs: the unit's mesh, the side it is seen from (a turn
// around it), how far it leans in its pose (forward in an attack, back as it falls) and how
// steeply it is seen from above.
struct ImpostorKey {
    int mesh = 0;
    std::uint8_t yaw = 0;
    std::uint8_t pitch = 0;
    std::uint8_t elevation = 0;

    std::uint32_t packed() const;
    bool operator==(const ImpostorKey& other) const { return packed() == other.packed(); }
};

// One picture in the atlas: how its camera looked at the unit, and where the unit's origin is in
// the picture (the quad's centre is that far from the unit along the camera's right and up).
struct ImpostorCell {
    ImpostorKey key;
    Camera camera;           // orthographic, in the unit's own frame
    glm::mat4 pose{1.0f};    // the lean, applied to the mesh before it is pictured
    glm::vec2 centre{0.0f};  // of the picture, along the camera's right and up, at scale 1
    float halfSize = 0.0f;   // half the cell's side at scale 1, margin included
    glm::vec2 half{0.0f};    // half the unit's width and height in the picture, at scale 1
    glm::vec4 uv{0.0f};      // u0, v0, u1, v1 of the unit's rectangle in the atlas
    glm::ivec2 pixel{0};     // the cell's lower left corner in the atlas
};

// A unit drawn as an impostor: the quad's centre and half width in the world, and its picture,
// whose proportions give the height.
struct ImpostorQuad {
    glm::vec4 centreHalf{0.0f};  // xyz centre, w half the width
    glm::vec4 uv{0.0f};
};

// The pictures of units for far views, rendered from their own merged meshes into square cells
// of one texture as they are first needed. The atlas only keeps the bookkeeping; the renderer
// draws the cells it is given by pending() and then calls drawn().
class ImpostorAtlas {
public:
    static constexpr int kSize = 2048;  // texels across the atlas
    static constexpr int kCell = 64;    // texels across a cell
    static constexpr int kMargin = 8;   // empty texels around the unit, so mipmaps do not bleed
    static constexpr int kCellsPerRow = kSize / kCell;
    static constexpr std::size_t kCapacity = static_cast<std::size_t>(kCellsPerRow) * kCellsPerRow;
    static constexpr int kYaws = 12;
    static constexpr std::array<float, 6> kPitches{-80.0f, -55.0f, -30.0f, -12.0f, 0.0f, 12.0f};
    static constexpr std::array<float, 4> kElevations{10.0f, 30.0f, 50.0f, 70.0f};
    // Cells rendered in one frame at most; the rest wait (and their units draw as meshes).
    static constexpr std::size_t kRendersPerFrame = 96;

    // The picture that shows a unit placed by `model` to a camera at `cameraPosition`.
    static ImpostorKey keyFor(int mesh, const glm::mat4& model, const glm::vec3& cameraPosition);
    // The cell's camera and framing for that key (whose mesh the library has), from the mesh's
    // coarse vertices.
    static ImpostorCell frame(const ImpostorKey& key, const UnitMeshLibrary& meshes);
    // The quad that shows `cell` for a unit placed by `model`, facing a camera at
    // `cameraPosition` along the line of sight to the unit, as the picture's camera faced it.
    static ImpostorQuad quad(const ImpostorCell& cell, const glm::mat4& model,
                             const glm::vec3& cameraPosition);
    // The right and up axes of a view along `lineOfSight`, as a quad and its picture use them.
    static void facing(const glm::vec3& lineOfSight, glm::vec3& right, glm::vec3& up);

    // The drawn cell for the key, or null; a missing one is queued for drawing while there is room.
    const ImpostorCell* find(const ImpostorKey& key, const UnitMeshLibrary& meshes);
    const std::vector<int>& pending() const { return _pending; }
    const ImpostorCell& cell(int index) const { return _cells[static_cast<std::size_t>(index)]; }
    void drawn();  // every pending cell is in the texture now
    void clear();
    std::size_t size() const { return _cells.size(); }
    bool full() const { return _cells.size() >= kCapacity; }

private:
    std::vector<ImpostorCell> _cells;
    std::unordered_map<std::uint32_t, int> _byKey;
    std::vector<char> _ready;
    std::vector<int> _pending;
};

}  // namespace sl::frontend
