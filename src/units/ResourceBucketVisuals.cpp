/*
 * Blends the fill's position and scale linearly between their empty and full values, starting out
 * empty.
 */
#include "units/ResourceBucketVisuals.h"

#include <algorithm>

#include "engine/Transform.h"

namespace sl {

void ResourceBucketVisuals::awake() {
    SetFillPercent(0);
}

void ResourceBucketVisuals::SetFillPercent(float percent) {
    Transform* fill = _fill.transform();
    if (!fill)
        return;
    const float p = std::clamp(percent, 0.0f, 1.0f);
    fill->setLocalPosition(_posEmpty + (_posFull - _posEmpty) * p);
    // With the default scales, half full gives a y scale of 0.05 + 0.95 * 0.5 = 0.525.
    fill->setLocalScale(_scaleEmpty + (_scaleFull - _scaleEmpty) * p);
}

}  // namespace sl
