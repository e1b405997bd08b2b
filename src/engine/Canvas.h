#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

struct Screen;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumTraits<CanvasRenderMode> {
    static constexpr std::array names{"ScreenSpaceOverlay", "WorldSpace"};
};
template <>
struct EnumTraits<CanvasScaleMode> {
    static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};

// The root of a tree of widgets. A screen-space canvas covers the screen and measures its
// children in canvas units: with ScaleWithScreenSize one unit is scaleFactorFor(screen) pixels,
// chosen so that referenceResolution fills the screen along the width (match 0), the height
// (match 1) or a logarithmic blend of both. A world-space canvas lies in its object's x-y plane
// (its own RectTransform gives its size) and takes no pointer input.
//
// Canvases draw in sortingOrder, then in creation order; inside one canvas later siblings draw
// over earlier ones. A canvas below another canvas belongs to the outer one's order.
class Canvas : public Component {
public:
    static constexpr const char* kTypeName = "Canvas";
    static void reflect(TypeBuilder<Canvas>& t) {
        t.field("renderMode", &Canvas::renderMode)
            .field("scaleMode", &Canvas::scaleMode)
            .field("referenceResolution", &Canvas::referenceResolution)
            .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .field("scaleFactor", &Canvas::scaleFactor)
            .field("sortingOrder", &Canvas::sortingOrder);
    }

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // pixels per unit with ConstantPixelSize
    int sortingOrder = 0;

    // Pixels per canvas unit on that screen (1 for a world-space canvas).
    float scaleFactorFor(const Screen& screen) const;
    float currentScaleFactor() const;
    // True unless an object above carries a canvas too.
    bool isRootCanvas() const;
    bool isWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
