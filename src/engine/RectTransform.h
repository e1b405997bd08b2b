#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/TypeRegistry.h"

namespace sl {

class Canvas;
class GameObject;
struct Screen;

// Where a widget sits inside its parent's rect, the way the familiar UI layout does it: anchorMin
// and anchorMax mark a region of the parent (0..1 each way), sizeDelta is the size beyond that
// region, anchoredPosition moves the pivot from its anchored spot. Sizes are canvas units. The
// object's local scale (x, y) scales the rect about its pivot, children included; its local
// position and rotation play no part. An object under a canvas without a RectTransform fills its
// parent's rect.
class RectTransform : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";
    static void reflect(TypeBuilder<RectTransform>& t) {
        t.field("anchorMin", &RectTransform::anchorMin)
            .field("anchorMax", &RectTransform::anchorMax)
            .field("pivot", &RectTransform::pivot)
            .field("anchoredPosition", &RectTransform::anchoredPosition)
            .field("sizeDelta", &RectTransform::sizeDelta);
    }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // How an object's own rect maps to the screen: its rect is [min, min + size] in its local
    // units, and a local point p lands on origin + p * scale.
    struct Frame {
        Vec2 origin{0, 0};
        Vec2 scale{1, 1};
        Vec2 min{0, 0};
        Vec2 size{0, 0};
        Vec2 toScreen(Vec2 local) const { return origin + local * scale; }
        Rect rect() const { return Rect::fromCorners(toScreen(min), toScreen(min + size)); }
    };

    // In screen pixels (origin bottom left) under a screen-space canvas; in the canvas's own
    // plane units under a world-space canvas.
    Rect worldRect() const;
    // The rect in its own units around the pivot, as the layout sees it.
    Rect rect() const;
    // The root canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;

    Frame childFrame(const Frame& parent) const;
    // The frame of any object: a root canvas, an object with or without a RectTransform, or one
    // outside every canvas (laid out against the screen at one pixel per unit).
    static Frame frameOf(const GameObject& object);
    static Frame rootFrame(const Canvas& canvas, const Screen& screen);
    static Frame screenFrame(const Screen& screen);
};

}  // namespace sl
