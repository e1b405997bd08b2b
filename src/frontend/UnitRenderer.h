#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

#include "frontend/ImpostorAtlas.h"
#include "frontend/RenderFrame.h"
#include "frontend/SceneShading.h"
#include "frontend/UnitBatcher.h"

namespace sl::frontend {

class UnitMeshLibrary;

struct UnitDrawStats {
    int drawCalls = 0;
    std::size_t instances = 0;  // merged meshes and impostor quads
    std::size_t triangles = 0;
    std::size_t cellsDrawn = 0;  // impostor pictures made this frame
};

// Draws a frame's units (RenderFrame::units): each merged mesh with one instanced call per
// detail, in the scene's own shading, and far units as camera-facing quads from the impostor
// atlas, whose pictures it renders from the merged meshes as they are first needed. Needs the GL
// context current throughout.
class UnitRenderer {
public:
    UnitRenderer();
    ~UnitRenderer();
    UnitRenderer(const UnitRenderer&) = delete;
    UnitRenderer& operator=(const UnitRenderer&) = delete;

    bool init(std::string& error);
    void shutdown();

    // Chooses each unit's detail and makes the pictures it lacks; before any drawing of the frame.
    void prepare(const RenderFrame& frame, int drawableWidth, int drawableHeight);
    // The solid pass: merged meshes in the scene's shading, then the impostors.
    void draw(const SceneUniforms& uniforms);
    // Into the sun's depth map, with the depth program in use (its model matrix at 2 to 5).
    void drawDepth();

    const UnitDrawStats& stats() const { return _stats; }
    const UnitCounts& counts() const { return _batcher.counts(); }

private:
    struct Gl;

    void upload(const UnitMeshLibrary& meshes);
    bool createAtlas();  // false: far units stay meshes
    void renderCells(const UnitMeshLibrary& meshes);
    void bindInstances(std::size_t first);

    std::unique_ptr<Gl> _gl;
    UnitBatcher _batcher;
    ImpostorAtlas _atlas;
    std::shared_ptr<const UnitMeshLibrary> _meshes;  // as last uploaded
    UnitDrawStats _stats;
};

}  // namespace sl::frontend
