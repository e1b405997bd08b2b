#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "frontend/InstanceBatcher.h"
#include "frontend/PngFile.h"
#include "frontend/RenderFrame.h"
#include "frontend/ShadowCascades.h"
#include "frontend/TextRenderer.h"
#include "frontend/UiBatcher.h"
#include "frontend/UnitRenderer.h"

namespace sl::frontend {

struct RenderStats {
    int drawCalls = 0;
    std::size_t instances = 0;
    std::size_t triangles = 0;  // of the 3-D scene
    std::size_t uiQuads = 0;
    // Of the frame's units (RenderFrame::units), already counted in the figures above.
    std::size_t unitsFull = 0;
    std::size_t unitsCoarse = 0;
    std::size_t impostors = 0;
    std::size_t unitsCulled = 0;
};

// Draws RenderFrames with OpenGL 3.3 core: the sun's shadow map (one depth tile per cascade),
// the 3-D instances with one instanced call per mesh kind and pass (Lambert + ambient + shadow
// + fog), then the 2-D commands on top. Needs the window's GL
// context current for init, render, textures and shutdown.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool init(const std::string& fontDirectory, std::string& error);
    void shutdown();
    bool ready() const { return _gl != nullptr; }

    void render(const RenderFrame& frame, const Viewport& viewport);
    // Hands what was drawn to the driver now, so a software rasteriser draws it on its own
    // threads while the game goes on; the window's present() then waits for less.
    void flush();

    // Textures for UiImage; 0 means failure (and draws as a plain rectangle).
    TextureId createTexture(const RgbaImage& image, bool smooth = true);
    TextureId loadTexture(const std::string& pngPath, std::string& error);
    void destroyTexture(TextureId texture);

    TextRenderer& text() { return _text; }
    const RenderStats& stats() const { return _stats; }

private:
    struct Gl;

    void drawScene(const RenderFrame& frame, const Viewport& viewport);
    // Returns how many cascades it drew (0: no shadows this frame).
    int drawShadowMap(const RenderFrame& frame, float aspect, const glm::vec3& toLight,
                      const Viewport& viewport);
    void drawUi(const RenderFrame& frame, const Viewport& viewport);

    std::unique_ptr<Gl> _gl;
    InstanceBatcher _instances;
    UnitRenderer _units;
    UiBatcher _ui;
    TextRenderer _text;
    std::vector<TextQuad> _textQuads;
    RenderStats _stats;
    std::array<glm::mat4, ShadowCascades::kMaxCascades> _shadowMatrices{};
    std::array<float, ShadowCascades::kMaxCascades> _shadowFar{};
};

}  // namespace sl::frontend
