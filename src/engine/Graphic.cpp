/*
 * Derives a graphic's drawn colour and finds its RectTransform, null when the object has none.
 */
#include "engine/Graphic.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace sl {

Color Graphic::drawColor(float groupAlpha) const {
    Color c = color * tint_;
    // Alpha 0.8 with fade 0.5 and group alpha 0.5 gives 0.2.
    c.a *= fade_ * groupAlpha;
    return c;
}

RectTransform* Graphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

}  // namespace sl
