/*
 * Appends each rectangle as two triangles, six vertices, to one shared list and records which
 * consecutive run uses which texture. addFilledImage() shrinks the rectangle and its texture
 * window and hands both to addQuad(), so the two routes share the same rejection tests and
 * batching. Quads pile up until clear().
 */
#include "frontend/UiBatcher.h"

#include <algorithm>
#include <cmath>

namespace sl::frontend {

void UiBatcher::clear() {
    _vertices.clear();
    _batches.clear();
}

void UiBatcher::addQuad(const UiRect& rect, const glm::vec4& uv, const glm::vec4& colour,
                        std::uint32_t texture) {
    // The comparisons are negated so that a NaN size or alpha is rejected too; an infinite size
    // passes here and fails the next test.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f) || !(colour.a > 0.0f)) {
        return;
    }
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height)) {
        return;
    }
    const float x0 = rect.x;
    const float y0 = rect.y;
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    const UiVertex topLeft{{x0, y0}, {uv.x, uv.y}, colour};
    const UiVertex topRight{{x1, y0}, {uv.z, uv.y}, colour};
    const UiVertex bottomRight{{x1, y1}, {uv.z, uv.w}, colour};
    const UiVertex bottomLeft{{x0, y1}, {uv.x, uv.w}, colour};
    // Only the last batch can grow: textures 1, 2, 1 give three batches, since joining the first
    // and third would change the drawing order.
    if (_batches.empty() || _batches.back().texture != texture) {
        _batches.push_back({texture, _vertices.size(), 0});
    }
    _vertices.insert(_vertices.end(),
                     {topLeft, bottomLeft, bottomRight, topLeft, bottomRight, topRight});
    _batches.back().vertexCount += 6;
}

void UiBatcher::addFilledImage(const UiRect& rect, const glm::vec4& uv, const glm::vec4& colour,
                               std::uint32_t texture, float fillAmount, FillOrigin origin) {
    const float fill = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (fill <= 0.0f) {
        return;
    }
    UiRect shown = rect;
    glm::vec4 crop = uv;
    shown.width = rect.width * fill;
    if (origin == FillOrigin::Left) {
        crop.z = uv.x + (uv.z - uv.x) * fill;
    } else {
        // The right edge stays put: x 10, width 100 and fill 0.25 give x 85 and width 25, with u
        // from 0.75 to 1.
        shown.x = rect.x + rect.width - shown.width;
        crop.x = uv.z - (uv.z - uv.x) * fill;
    }
    addQuad(shown, crop, colour, texture);
}

}  // namespace sl::frontend
