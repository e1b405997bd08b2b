/*
 * Works out how many pixels one canvas unit covers on a given screen, and registers the canvas
 * with the world's EventSystem between onEnable and onDisable.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/EventSystem.h"
#include "engine/World.h"

namespace sl {

float Canvas::scaleFactorFor(const Screen& screen) const {
    if (renderMode == CanvasRenderMode::WorldSpace)
        return 1;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1;
    // Written as negated comparisons so that a NaN resolution also falls back to 1.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0))
        return 1;
    const float w = static_cast<float>(std::max(screen.width, 1));
    const float h = static_cast<float>(std::max(screen.height, 1));
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    const float match = math::clamp01(matchWidthOrHeight);
    // Blending logarithms treats doubling and halving evenly. An 800x600 reference on a 1600x600
    // screen gives logs 1 and 0: match 0 yields 2, match 1 yields 1, match 0.5 yields about 1.41.
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::currentScaleFactor() const {
    return scaleFactorFor(world().screen());
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().getComponent<Canvas>())
            return false;
    }
    return true;
}

void Canvas::onEnable() {
    world().system<EventSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    world().system<EventSystem>().removeCanvas(*this);
}

}  // namespace sl
