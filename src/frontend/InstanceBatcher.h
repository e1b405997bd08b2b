#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/MeshFactory.h"
#include "frontend/RenderFrame.h"

namespace sl::frontend {

// Per-instance data exactly as the instance buffer holds it.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};
    // Columns of the normal matrix; the first column's w carries the emission.
    glm::vec4 normal0{1, 0, 0, 0};
    glm::vec4 normal1{0, 1, 0, 0};
    glm::vec4 normal2{0, 0, 1, 0};
};

// A run of instances that go out in one instanced draw call.
struct InstanceBatch {
    MeshKind kind = MeshKind::Cube;
    MeshDetail detail = MeshDetail::Full;
    bool blended = false;
    std::size_t first = 0;
    std::size_t count = 0;
};

// Groups a frame's instances so that each mesh kind is drawn with one call per pass: all opaque
// batches come first, then the blended ones (translucent colours and all particles). Opaque
// instances keep their order; blended ones are sorted far to near from the camera so that they
// overlap correctly. Instances with an unknown kind or a fully transparent colour are dropped.
//
// Round shapes that come out small on the screen use the low-detail meshes: pixelsPerUnit is the
// height in pixels of one world unit seen from one unit away (viewport height / (2 tan(fov/2)));
// 0 keeps everything at full detail.
class InstanceBatcher {
public:
    // Below this radius on the screen, in pixels, a round shape is drawn coarsely.
    static constexpr float kLowDetailPixels = 14.0f;

    void build(const std::vector<MeshInstance>& instances, const glm::vec3& cameraPosition,
               float pixelsPerUnit = 0.0f);

    const std::vector<InstanceData>& data() const { return _data; }
    const std::vector<InstanceBatch>& batches() const { return _batches; }

private:
    std::vector<InstanceData> _data;
    std::vector<InstanceBatch> _batches;
    std::vector<std::size_t> _order;
    std::vector<float> _distance;
};

}  // namespace sl::frontend
