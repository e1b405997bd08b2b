#pragma once

#include <array>

#include "engine/Bounds.h"
#include "engine/Math.h"

namespace sl {

// World-space geometry of one collider, in one of three forms: an oriented box; a capsule (a
// sphere swept along a segment, a sphere being a capsule whose ends coincide); or the half-space
// at and below a horizontal plane, which is how the ground behaves.
class ColliderShape {
public:
    enum class Kind { Box, Capsule, Plane };

    static ColliderShape box(Vec3 center, Quat rotation, Vec3 halfExtents);
    static ColliderShape capsule(Vec3 a, Vec3 b, float radius);
    static ColliderShape sphere(Vec3 center, float radius) {
        return capsule(center, center, radius);
    }
    static ColliderShape plane(float y);

    Kind kind() const { return kind_; }
    Vec3 center() const { return center_; }
    const std::array<Vec3, 3>& axes() const { return axes_; }
    Vec3 halfExtents() const { return half_; }
    Vec3 segmentStart() const { return a_; }
    Vec3 segmentEnd() const { return b_; }
    float radius() const { return radius_; }
    float planeY() const { return planeY_; }

    // A plane's box is unbounded in x and z and below its height.
    Bounds bounds() const;
    float lowestY() const;
    void translate(Vec3 delta);
    // For a shape made around the origin: the same shape made around `center` instead, to the
    // last bit, as the factories would make it there.
    ColliderShape movedTo(Vec3 center) const;

    // `direction` must have unit length. A ray that starts inside the shape does not hit it (a
    // point on the surface counts as outside).
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, float& distance,
                 Vec3& normal) const;
    // Touching counts as overlapping.
    static bool overlap(const ColliderShape& s, const ColliderShape& t);

private:
    Kind kind_ = Kind::Box;
    Vec3 center_{0.0f};
    std::array<Vec3, 3> axes_{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    Vec3 half_{0.0f};
    Vec3 a_{0.0f};
    Vec3 b_{0.0f};
    float radius_ = 0;
    float planeY_ = 0;
};

}  // namespace sl
