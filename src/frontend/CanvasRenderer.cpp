/*
 * Walks the widgets in the order given and appends filled rectangles, images and texts to
 * frame.ui, so a later widget is painted over an earlier one. Each rect goes from engine pixels to
 * window coordinates through toWindow(), and outline and font sizes are scaled by the widget's own
 * scale as well as the window's. Commands already in the frame stay, since build() resets just its
 * own count.
 */
#include "frontend/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Outline.h"
#include "engine/Text.h"
#include "engine/UiElement.h"
#include "engine/World.h"

namespace sl::frontend {
namespace {

// The anchor's number is read as a 3 by 3 grid, row by row from the top left: 5 gives column 2 and
// row 1, so right and middle.
void align(TextAnchor anchor, UiText& text) {
    const int a = static_cast<int>(anchor);
    const int column = a % 3;
    const int row = a / 3;
    text.horizontal = column == 0   ? HorizontalAlign::Left
                      : column == 1 ? HorizontalAlign::Centre
                                    : HorizontalAlign::Right;
    text.vertical = row == 0   ? VerticalAlign::Top
                    : row == 1 ? VerticalAlign::Middle
                               : VerticalAlign::Bottom;
}

}  // namespace

// Flipping y needs the rect's top edge, y + height, because the window rect starts there: y 100
// and height 50 on a screen 600 high, at scale 2, start at (600 - 150) * 2 = 900.
UiRect CanvasRenderer::toWindow(float x, float y, float width, float height, float screenHeight,
                                float scaleX, float scaleY) {
    return {x * scaleX, (screenHeight - (y + height)) * scaleY, width * scaleX, height * scaleY};
}

void CanvasRenderer::build(const World& world, const std::vector<UiElement>& elements,
                           const Viewport& viewport, RenderFrame& frame) {
    _drawn = 0;
    const Screen& screen = world.screen();
    // A screen size of zero counts as 1, so the divisions below stay finite.
    const float screenW = static_cast<float>(std::max(screen.width, 1));
    const float screenH = static_cast<float>(std::max(screen.height, 1));
    const float sx = viewport.windowWidth > 0.0f ? viewport.windowWidth / screenW : 1.0f;
    const float sy = viewport.windowHeight > 0.0f ? viewport.windowHeight / screenH : 1.0f;
    for (const UiElement& e : elements) {
        if (!e.graphic || !e.canvas || e.canvas->isWorldSpace() || e.color.a <= 0.0f) {
            continue;
        }
        const UiRect rect =
            toWindow(e.rect.x, e.rect.y, e.rect.width, e.rect.height, screenH, sx, sy);
        // The outline's own alpha fades with the graphic's canvas groups, as the graphic does.
        const float base = e.graphic->color.a * e.graphic->tint().a * e.graphic->fade();
        // Dividing the final alpha by the graphic's own leaves the groups' share: 0.25 over 0.5
        // gives 0.5. A base near zero can't be divided by, so the share is then 1.
        const float groupAlpha = base > 1e-4f ? std::clamp(e.color.a / base, 0.0f, 1.0f) : 1.0f;
        const Outline* outline = e.outline;
        if (const auto* image = dynamic_cast<const Image*>(e.graphic)) {
            if (outline) {
                const float dx = std::abs(outline->effectDistance.x) * e.scale * sx;
                const float dy = std::abs(outline->effectDistance.y) * e.scale * sy;
                const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
                Color c = outline->effectColor;
                c.a *= groupAlpha;
                // The backing is pushed before the image, so it shows as a border around it. It
                // follows the filled part: width 100, fill 0.5 and dx 2 give 54. Without this test
                // an empty bar would still show a strip 2 * dx wide.
                if (fill > 0.0f) {
                    frame.ui.push_back(UiCommand::makeFilled(
                        {rect.x - dx, rect.y - dy, rect.width * fill + 2.0f * dx,
                         rect.height + 2.0f * dy},
                        c));
                }
            }
            UiImage out;
            out.rect = rect;
            out.tint = e.color;
            out.fillAmount = std::clamp(image->fillAmount, 0.0f, 1.0f);
            out.fillOrigin = FillOrigin::Left;
            if (!image->sprite.empty() && _sprites) {
                out.texture = _sprites(image->sprite);
            }
            frame.ui.push_back(UiCommand::makeImage(out));
            ++_drawn;
        } else if (const auto* text = dynamic_cast<const Text*>(e.graphic)) {
            if (text->text.empty()) {
                continue;
            }
            UiText out;
            out.rect = rect;
            out.text = text->text;
            out.fontSize = std::max(1.0f, static_cast<float>(text->fontSize) * e.scale * sy);
            out.colour = e.color;
            out.wrap = true;
            align(text->alignment, out);
            if (outline) {
                // A text's outline has one width for both directions, so the larger distance
                // counts: (1, -2) at scale 1 and sy 1.5 gives 3.
                out.outline = std::max(std::abs(outline->effectDistance.x),
                                       std::abs(outline->effectDistance.y)) *
                              e.scale * sy;
                out.outlineColour = outline->effectColor;
                out.outlineColour.a *= groupAlpha;
            }
            frame.ui.push_back(UiCommand::makeText(out));
            ++_drawn;
        }
    }
}

}  // namespace sl::frontend
