/*
 * Lays out widgets by walking up the parent chain. frameOf climbs to the root canvas, or past the
 * last parent to the screen, and childFrame then turns each outer frame into the next inner one on
 * the way back down. worldRect and rect both read that final frame, one mapped through origin and
 * scale, the other in local units. No frame is cached, so each call repeats the walk with the
 * current field values.
 */
#include "engine/RectTransform.h"

#include "engine/Canvas.h"
#include "engine/World.h"

namespace sl {

RectTransform::Frame RectTransform::screenFrame(const Screen& screen) {
    Frame f;
    f.size = Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
    return f;
}

RectTransform::Frame RectTransform::rootFrame(const Canvas& canvas, const Screen& screen) {
    Frame f;
    // Origin and scale keep their defaults of 0 and 1 here, which leaves everything below in the
    // canvas's plane units.
    if (canvas.isWorldSpace()) {
        if (const auto* rt = canvas.gameObject().getComponent<RectTransform>()) {
            f.size = rt->sizeDelta;
            f.min = -rt->pivot * rt->sizeDelta;
        }
        return f;
    }
    const float factor = canvas.scaleFactorFor(screen);
    const Vec2 pixels(static_cast<float>(screen.width), static_cast<float>(screen.height));
    f.origin = pixels * 0.5f;
    f.scale = Vec2(factor);
    // At factor 2 a screen 1920 pixels wide is 960 units, from -480 to 480, and its left edge
    // lands on pixel 960 - 480 * 2 = 0.
    f.size = pixels / factor;
    f.min = -f.size * 0.5f;
    return f;
}

RectTransform::Frame RectTransform::childFrame(const Frame& parent) const {
    const Vec2 lo = parent.min + anchorMin * parent.size;
    const Vec2 hi = parent.min + anchorMax * parent.size;
    // Across x, a parent from -100 to 100 with anchors 0 and 1, pivot 0.5, sizeDelta -20 and no
    // anchoredPosition gives size 180 and pivotAt 0, so the rect runs from -90 to 90.
    const Vec2 size = (hi - lo) + sizeDelta;
    const Vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    const Vec3 s = transform().localScale();
    Frame f;
    f.origin = parent.toScreen(pivotAt);
    f.scale = parent.scale * Vec2(s.x, s.y);
    f.min = -pivot * size;
    f.size = size;
    return f;
}

RectTransform::Frame RectTransform::frameOf(const GameObject& object) {
    if (const Canvas* canvas = object.getComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return rootFrame(*canvas, object.world().screen());
    const Transform* parent = object.transform().parent();
    const Frame outer =
        parent ? frameOf(parent->gameObject()) : screenFrame(object.world().screen());
    const auto* rt = object.getComponent<RectTransform>();
    return rt ? rt->childFrame(outer) : outer;
}

Rect RectTransform::worldRect() const {
    return frameOf(gameObject()).rect();
}

Rect RectTransform::rect() const {
    const Frame f = frameOf(gameObject());
    return {f.min.x, f.min.y, f.size.x, f.size.y};
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // The walk goes on after a match, so the outermost canvas wins.
        if (Canvas* c = t->gameObject().getComponent<Canvas>())
            found = c;
    }
    return found;
}

}  // namespace sl
