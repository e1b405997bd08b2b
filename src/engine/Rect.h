#pragma once

#include <algorithm>

#include "engine/Math.h"

namespace sl {

// An axis-aligned rectangle; (x, y) is the lower-left corner, as in screen space with y up.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    static Rect fromCorners(Vec2 a, Vec2 b) {
        const Vec2 lo = glm::min(a, b);
        const Vec2 hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // The upper edges are outside, so two rects that share an edge never both hold a point.
    bool contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace sl
