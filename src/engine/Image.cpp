/*
 * Keeps the fill share within 0..1 and narrows the drawn rectangle to it.
 */
#include "engine/Image.h"

#include <cmath>

#include "engine/Math.h"

namespace sl {

void Image::setFillAmount(float amount) {
    fillAmount = std::isnan(amount) ? 0 : math::clamp01(amount);
}

Rect Image::filledRect(const Rect& full) const {
    // Clamped again, since the public field can be set without setFillAmount().
    const float share = std::isnan(fillAmount) ? 0 : math::clamp01(fillAmount);
    return {full.x, full.y, full.width * share, full.height};
}

}  // namespace sl
