/*
 * Writes the drawn screen-space widgets as one JSON document, in the order of the element list it
 * is given. Each rect goes through CanvasRenderer::toWindow and each text through TextRenderer's
 * own measuring, so the numbers follow the same conversion and line breaking as those classes.
 * save() only wraps write() with a file and error reporting, and no state is kept between calls.
 */
#include "frontend/LayoutReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Selectable.h"
#include "engine/Text.h"
#include "engine/UiElement.h"
#include "engine/World.h"
#include "frontend/CanvasRenderer.h"
#include "frontend/TextRenderer.h"

namespace sl::frontend {
namespace {

void quoted(std::ostream& out, const std::string& text) {
    out << '"';
    for (const char ch : text) {
        if (ch == '"' || ch == '\\') {
            out << '\\' << ch;
        } else if (ch == '\n') {
            out << "\\n";
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            // Other control characters, tabs included, become a space because JSON strings may not
            // hold them raw. The cast to unsigned keeps UTF-8 bytes above 0x7F out of this branch
            // where char is signed.
            out << ' ';
        } else {
            out << ch;
        }
    }
    out << '"';
}

// Each number is rounded on its own, so x plus width can differ by a pixel from the rounded right
// edge: x 10.4 and width 20.4 give 10 and 20, while the edge at 30.8 would round to 31.
void box(std::ostream& out, const UiRect& r) {
    out << '[' << std::lround(r.x) << ',' << std::lround(r.y) << ',' << std::lround(r.width) << ','
        << std::lround(r.height) << ']';
}

// Where the lines of a text land inside its rect, as the renderer places them.
UiRect inkOf(const Text& text, const UiRect& rect, const TextSize& size) {
    // The alignment counts row by row from the top left, three to a row: 5 gives column 2 and row
    // 1, right-aligned at middle height.
    const int anchor = static_cast<int>(text.alignment);
    const int column = anchor % 3;
    const int row = anchor / 3;
    UiRect ink{rect.x, rect.y, size.width, size.height};
    if (column == 1) {
        // Text wider than the rect makes this offset negative, so the ink sticks out on both
        // sides: 140 in a rect of 100 starts 20 to its left.
        ink.x += (rect.width - size.width) * 0.5f;
    } else if (column == 2) {
        ink.x += rect.width - size.width;
    }
    if (row == 1) {
        ink.y += (rect.height - size.height) * 0.5f;
    } else if (row == 2) {
        ink.y += rect.height - size.height;
    }
    return ink;
}

// Looks at the object's own components only, so a label inside a button does not count as a
// control, nor does an object whose Selectable is disabled.
bool isControl(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (dynamic_cast<const Selectable*>(c.get()) && c->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string LayoutReport::pathOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

void LayoutReport::write(const World& world, const std::vector<UiElement>& elements,
                         const Viewport& viewport, const TextRenderer& text, std::ostream& out) {
    const Screen& screen = world.screen();
    const float screenW = static_cast<float>(std::max(screen.width, 1));
    const float screenH = static_cast<float>(std::max(screen.height, 1));
    // A viewport without a size falls back to scale 1, which leaves the rects in engine pixels.
    const float sx = viewport.windowWidth > 0.0f ? viewport.windowWidth / screenW : 1.0f;
    const float sy = viewport.windowHeight > 0.0f ? viewport.windowHeight / screenH : 1.0f;
    out << "{\"window\":[" << std::lround(viewport.windowWidth) << ','
        << std::lround(viewport.windowHeight) << "],\"widgets\":[";
    bool first = true;
    int order = 0;
    for (const UiElement& e : elements) {
        // Counted before the filter below, so skipped elements leave gaps and the number remains
        // the position in the full list, starting at 1.
        ++order;
        if (!e.graphic || !e.canvas || !e.object || e.canvas->isWorldSpace() || e.color.a <= 0.0f) {
            continue;
        }
        const auto* label = dynamic_cast<const Text*>(e.graphic);
        if (label && label->text.empty()) {
            continue;
        }
        const UiRect rect = CanvasRenderer::toWindow(e.rect.x, e.rect.y, e.rect.width,
                                                     e.rect.height, screenH, sx, sy);
        out << (first ? "" : ",") << "\n{\"path\":";
        first = false;
        quoted(out, pathOf(*e.object));
        out << ",\"order\":" << order << ",\"kind\":\"" << (label ? "text" : "image")
            << "\",\"rect\":";
        box(out, rect);
        out << ",\"alpha\":" << std::round(e.color.a * 1000.0f) / 1000.0f << ",\"colour\":["
            << std::lround(e.color.r * 255.0f) << ',' << std::lround(e.color.g * 255.0f) << ','
            << std::lround(e.color.b * 255.0f) << ']'
            << ",\"control\":" << (isControl(*e.object) ? "true" : "false");
        if (const auto* image = dynamic_cast<const Image*>(e.graphic);
            image && !image->sprite.empty()) {
            out << ",\"sprite\":";
            quoted(out, image->sprite);
        }
        if (label) {
            // The font follows the vertical scale alone, and measure() and lines() must get the
            // same size and wrap width for ink and line count to agree.
            const float fontSize =
                std::max(1.0f, static_cast<float>(label->fontSize) * e.scale * sy);
            const TextSize size = text.measure(label->text, fontSize, false, rect.width);
            out << ",\"text\":";
            quoted(out, label->text);
            out << ",\"ink\":";
            box(out, inkOf(*label, rect, size));
            out << ",\"lines\":" << text.lines(label->text, fontSize, false, rect.width).size();
        }
        out << '}';
    }
    out << "\n]}\n";
}

bool LayoutReport::save(const World& world, const std::vector<UiElement>& elements,
                        const Viewport& viewport, const TextRenderer& text, const std::string& path,
                        std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    write(world, elements, viewport, text, file);
    // Flushing pushes buffered output to the file now, so that a failed write, such as on a full
    // disk, shows in the stream state tested next.
    file.flush();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace sl::frontend
