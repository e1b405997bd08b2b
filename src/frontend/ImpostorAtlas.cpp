/*
 * Reduces a view of a unit to a small key, works out the camera that pictures that key, and hands
 * out the atlas cell holding the picture. keyFor() and frame() are inverses up to rounding, so
 * their angle conventions must change together. find() queues an unknown key and returns null
 * until the renderer has drawn the pending cells and called drawn(); then quad() places the
 * picture in the world. An index into _cells also serves _ready, _byKey and _pending, and fixes
 * the cell's place in the texture.
 */
#include "frontend/ImpostorAtlas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "frontend/CameraMath.h"
#include "frontend/UnitMeshLibrary.h"

namespace sl::frontend {
namespace {

constexpr float kDegrees = 57.2957795f;

// On a tie the earlier entry wins: an elevation of 20 lies between 10 and 30 and takes index 0.
template <std::size_t N>
std::uint8_t nearest(const std::array<float, N>& values, float value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < N; ++i) {
        if (std::abs(values[i] - value) < std::abs(values[best] - value)) {
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// The unit's heading on the ground: where it faces, or, fallen on its back, away from its up.
glm::vec3 headingOf(const glm::vec3& forward, const glm::vec3& up) {
    // As a unit tips back, its up swings behind it while its forward rises, so the difference
    // keeps the heading: flat on its back, forward (0, 1, 0) and up (0, 0, -1) give (0, 0, 1).
    glm::vec3 h(forward.x - up.x, 0.0f, forward.z - up.z);
    const float length = glm::length(h);
    return length > 1e-5f ? h / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 safeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float length = glm::length(v);
    return length > 1e-8f ? v / length : fallback;
}

// The determinant is the product of the three axis scales, so its cube root is the scale of a
// uniform model: 2 gives 8, then 2 again.
float scaleOf(const glm::mat4& model) {
    return std::cbrt(std::abs(glm::determinant(glm::mat3(model))));
}

}  // namespace

// Pitch and elevation have four bits each and yaw eight, so mesh 1, yaw 2, pitch 4, elevation 3 is
// 0x10243. A table of more than 16 pitches or elevations would make keys collide.
std::uint32_t ImpostorKey::packed() const {
    return (static_cast<std::uint32_t>(mesh) << 16) | (static_cast<std::uint32_t>(yaw) << 8) |
           (static_cast<std::uint32_t>(pitch) << 4) | elevation;
}

ImpostorKey ImpostorAtlas::keyFor(int mesh, const glm::mat4& model,
                                  const glm::vec3& cameraPosition) {
    const glm::vec3 up = safeNormalize(glm::vec3(model[1]), {0, 1, 0});
    const glm::vec3 forward = safeNormalize(glm::vec3(model[2]), {0, 0, 1});
    const glm::vec3 heading = headingOf(forward, up);
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), heading);
    // Positive when the unit leans forward, which matches the turn about +x that frame() applies.
    const float lean = std::asin(std::clamp(-forward.y, -1.0f, 1.0f)) * kDegrees;
    const glm::vec3 toUnit = safeNormalize(glm::vec3(model[3]) - cameraPosition, {0, 0, 1});
    // The side of the unit the camera sees: the view's direction turned into the unit's frame.
    const float around = std::atan2(glm::dot(toUnit, right), glm::dot(toUnit, heading)) * kDegrees;
    const float step = 360.0f / kYaws;
    // Steps are 30 degrees. The remainder keeps its sign, so -30 degrees gives -1, which becomes
    // 11; -180 and 180 both end at 6.
    int yaw = static_cast<int>(std::lround(around / step)) % kYaws;
    if (yaw < 0) {
        yaw += kYaws;
    }
    const float elevation = std::asin(std::clamp(-toUnit.y, -1.0f, 1.0f)) * kDegrees;
    ImpostorKey key;
    key.mesh = mesh;
    key.yaw = static_cast<std::uint8_t>(yaw);
    key.pitch = nearest(kPitches, lean);
    key.elevation = nearest(kElevations, elevation);
    return key;
}

ImpostorCell ImpostorAtlas::frame(const ImpostorKey& asked, const UnitMeshLibrary& meshes) {
    ImpostorKey key = asked;
    key.pitch = std::min<std::uint8_t>(key.pitch, kPitches.size() - 1);
    key.elevation = std::min<std::uint8_t>(key.elevation, kElevations.size() - 1);
    ImpostorCell cell;
    cell.key = key;
    const float around = glm::radians(static_cast<float>(key.yaw) * 360.0f / kYaws);
    const float elevation = glm::radians(kElevations[key.elevation]);
    // Rebuilds the direction from camera to unit that keyFor() measured: yaw 0 at elevation 30
    // gives (0, -0.5, 0.866), ahead and down.
    const glm::vec3 direction(std::cos(elevation) * std::sin(around), -std::sin(elevation),
                              std::cos(elevation) * std::cos(around));
    cell.pose = glm::rotate(glm::mat4(1.0f), glm::radians(kPitches[key.pitch]), {1, 0, 0});
    Camera& camera = cell.camera;
    camera.orthographic = true;
    camera.rotation = CameraMath::lookRotation(direction);
    const glm::vec3 right = CameraMath::right(camera);
    const glm::vec3 up = CameraMath::up(camera);

    const UnitMesh& mesh = meshes.mesh(key.mesh);
    const UnitMeshRange& range = mesh.ranges[static_cast<std::size_t>(MeshDetail::Low)];
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (std::uint32_t i = 0; i < range.vertexCount; ++i) {
        const glm::vec3 p(cell.pose *
                          glm::vec4(meshes.vertices()[range.firstVertex + i].position, 1.0f));
        const glm::vec2 q(glm::dot(p, right), glm::dot(p, up));
        low = glm::min(low, q);
        high = glm::max(high, q);
    }
    // Without vertices the bounds would still hold their inverted starting values.
    if (range.vertexCount == 0) {
        low = high = glm::vec2(0.0f);
    }
    cell.centre = 0.5f * (low + high);
    // The longer side fills the 48 texels inside the margins: a side of 3 gives a half size of 0.5
    // * 3 * 64 / 48 = 2. The minimum keeps a flat or empty mesh from giving zero, which find()
    // divides by.
    const float side = std::max({high.x - low.x, high.y - low.y, 1e-3f});
    cell.halfSize =
        0.5f * side * static_cast<float>(kCell) / static_cast<float>(kCell - 2 * kMargin);
    // A texel more on each side, so the filtered edge is not cut off.
    const float texel = 2.0f * cell.halfSize / static_cast<float>(kCell);
    cell.half = 0.5f * (high - low) + glm::vec2(texel);
    // The camera backs off by this depth and sees twice as far, so the unit's origin lies midway.
    const float depth = mesh.reach + 1.0f;
    camera.position =
        right * cell.centre.x + up * cell.centre.y - CameraMath::forward(camera) * depth;
    camera.nearPlane = 0.01f;
    camera.farPlane = 2.0f * depth;
    camera.orthographicSize = cell.halfSize;
    return cell;
}

void ImpostorAtlas::facing(const glm::vec3& lineOfSight, glm::vec3& right, glm::vec3& up) {
    const glm::vec3 forward = safeNormalize(lineOfSight, {0, 0, 1});
    right = glm::cross(glm::vec3(0, 1, 0), forward);
    // Looking straight up or down, the cross product vanishes and can't be normalized, so world x
    // stands in.
    right = glm::length(right) > 1e-3f ? glm::normalize(right) : glm::vec3(1, 0, 0);
    up = glm::cross(forward, right);
}

ImpostorQuad ImpostorAtlas::quad(const ImpostorCell& cell, const glm::mat4& model,
                                 const glm::vec3& cameraPosition) {
    const float scale = scaleOf(model);
    const glm::vec3 origin(model[3]);
    glm::vec3 right;
    glm::vec3 up;
    facing(origin - cameraPosition, right, up);
    ImpostorQuad q;
    // The offset runs along the axes of the actual line of sight, not the key's rounded one, so
    // the quad faces the camera exactly.
    const glm::vec3 centre = origin + scale * (right * cell.centre.x + up * cell.centre.y);
    q.centreHalf = glm::vec4(centre, scale * cell.half.x);
    q.uv = cell.uv;
    return q;
}

const ImpostorCell* ImpostorAtlas::find(const ImpostorKey& key, const UnitMeshLibrary& meshes) {
    const std::uint32_t packed = key.packed();
    // A key still waiting is found here too and gives null, so it isn't queued twice. The pointer
    // returned is good until a later find() adds a cell, which may move the vector, or until
    // clear().
    if (const auto it = _byKey.find(packed); it != _byKey.end()) {
        return _ready[static_cast<std::size_t>(it->second)]
                   ? &_cells[static_cast<std::size_t>(it->second)]
                   : nullptr;
    }
    // A refused key isn't recorded, so asking again in a later frame can still succeed.
    if (full() || _pending.size() >= kRendersPerFrame || key.mesh < 0 ||
        static_cast<std::size_t>(key.mesh) >= meshes.size() || key.yaw >= kYaws ||
        key.pitch >= kPitches.size() || key.elevation >= kElevations.size()) {
        return nullptr;
    }
    const int index = static_cast<int>(_cells.size());
    ImpostorCell cell = frame(key, meshes);
    // Cells fill row by row, 32 to a row: index 33 lands at texel (64, 64).
    cell.pixel = {(index % kCellsPerRow) * kCell, (index / kCellsPerRow) * kCell};
    // The unit's rectangle inside the cell, whose middle is the cell's.
    const float cellUv = static_cast<float>(kCell) / static_cast<float>(kSize);
    const glm::vec2 middle =
        (glm::vec2(cell.pixel) + 0.5f * static_cast<float>(kCell)) / static_cast<float>(kSize);
    // The unit's share of the cell: half 1 in a half size of 2 reaches 16 texels from the middle.
    const glm::vec2 extent = 0.5f * cellUv * cell.half / cell.halfSize;
    cell.uv = {middle.x - extent.x, middle.y - extent.y, middle.x + extent.x, middle.y + extent.y};
    _cells.push_back(cell);
    _ready.push_back(0);
    _byKey.emplace(packed, index);
    _pending.push_back(index);
    return nullptr;
}

// Call this after the pending cells are rendered. Until then they stay hidden, and a full queue
// takes no new keys.
void ImpostorAtlas::drawn() {
    for (const int index : _pending) {
        _ready[static_cast<std::size_t>(index)] = 1;
    }
    _pending.clear();
}

// All four go together because they share indices; pictures are then queued again as they are
// asked for.
void ImpostorAtlas::clear() {
    _cells.clear();
    _byKey.clear();
    _ready.clear();
    _pending.clear();
}

}  // namespace sl::frontend
