#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 colour{1.0f};
};

// A run of vertices drawn with one texture; `texture` is the renderer's GL name, 0 for plain.
struct UiBatch {
    std::uint32_t texture = 0;
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
};

// Turns 2-D rectangles into triangles, merging neighbours that share a texture into one batch so
// that a panel of plain rectangles is one draw call. Order is kept: later quads draw on top.
class UiBatcher {
public:
    void clear();

    // uv is (u0, v0, u1, v1). Empty or inverted rectangles and invisible colours add nothing.
    void addQuad(const UiRect& rect, const glm::vec4& uv, const glm::vec4& colour,
                 std::uint32_t texture);

    // Shows the first `fillAmount` of the image from the given side, cropping the texture with it
    // rather than squeezing it, as a filled bar does.
    void addFilledImage(const UiRect& rect, const glm::vec4& uv, const glm::vec4& colour,
                        std::uint32_t texture, float fillAmount, FillOrigin origin);

    const std::vector<UiVertex>& vertices() const { return _vertices; }
    const std::vector<UiBatch>& batches() const { return _batches; }

private:
    std::vector<UiVertex> _vertices;
    std::vector<UiBatch> _batches;
};

}  // namespace sl::frontend
