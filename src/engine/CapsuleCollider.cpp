/*
 * Turns radius, height and direction into a world-space capsule: the scaled radius comes off each
 * end of the scaled height, and what is left becomes the segment.
 */
#include "engine/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl {

void CapsuleCollider::awake() {
    if (direction < 0 || direction > 2) {
        world().log().error("CapsuleCollider on \"" + gameObject().name() + "\": direction " +
                            std::to_string(direction) + " is not 0, 1 or 2; using 1 (y)");
        direction = 1;
    }
}

ColliderShape CapsuleCollider::shapeAt(Vec3 worldCenter, Quat rotation, Vec3 lossyScale) const {
    // The field is public and may change after awake(), so it is checked again before it indexes a
    // vector.
    const int axis = direction >= 0 && direction <= 2 ? direction : 1;
    const Vec3 s = glm::abs(lossyScale);
    const float r = std::abs(radius) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // Radius 0.5 and height 2 at scale 1 leave 0.5 each way; with the radius scaled to 1.5 the
    // result is clamped to 0, a sphere.
    const float halfSegment = std::max(0.0f, std::abs(height) * s[axis] * 0.5f - r);
    Vec3 local(0.0f);
    local[axis] = 1.0f;
    const Vec3 along = rotation * local * halfSegment;
    return ColliderShape::capsule(worldCenter - along, worldCenter + along, r);
}

}  // namespace sl
