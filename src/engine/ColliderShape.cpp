/*
 * Builds collider shapes and answers ray and overlap queries on them. Overlap tests are chosen by
 * kind: planes compare heights, two boxes look for a separating axis, and the other pairs compare
 * a squared distance with a squared reach, which needs no square root. The ray helpers find the
 * entry point and its normal, and ColliderShape::raycast passes them on if they lie within
 * maxDistance. kind_ decides which geometry fields are meaningful, so it is checked before they
 * are used.
 */
#include "engine/ColliderShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace sl {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kEpsilon = 1e-6f;

float lengthSq(Vec3 v) {
    return glm::dot(v, v);
}

float pointSegmentDistSq(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float len = lengthSq(ab);
    // Clamping the projection keeps the nearest point on the segment. A zero-length segment, as a
    // sphere has, uses its start and avoids dividing by zero.
    const float t = len > 0 ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    return lengthSq(p - (a + ab * t));
}

// Finds the nearest points p1 + d1 * s and p2 + d2 * t. It solves s first, derives t from it, and
// solves s again if t had to be clamped to an end.
float segmentSegmentDistSq(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
    const Vec3 d1 = q1 - p1;
    const Vec3 d2 = q2 - p2;
    const Vec3 r = p1 - p2;
    const float a = lengthSq(d1);
    const float e = lengthSq(d2);
    const float f = glm::dot(d2, r);
    float s = 0;
    float t = 0;
    // These are squared lengths, so a segment shorter than about 0.001 counts as a point.
    if (a <= kEpsilon && e <= kEpsilon)
        return lengthSq(r);
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments give a zero denominator; s = 0 then serves as the starting point,
            // and the clamping of t below corrects it where needed.
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return lengthSq((p1 + d1 * s) - (p2 + d2 * t));
}

// Dot products with the box's perpendicular unit axes undo its rotation without a matrix inverse.
Vec3 toBoxLocal(const ColliderShape& box, Vec3 p) {
    const Vec3 d = p - box.center();
    const auto& u = box.axes();
    return {glm::dot(d, u[0]), glm::dot(d, u[1]), glm::dot(d, u[2])};
}

// Only axes on which the point lies outside add to the sum, so a point inside gives 0. Local (3,
// 0, 2) with half extents of 1 gives 4 + 0 + 1 = 5.
float pointBoxDistSq(Vec3 local, Vec3 half) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float out = std::abs(local[i]) - half[i];
        if (out > 0)
            sum += out * out;
    }
    return sum;
}

// Squared distance between a segment and a box, both in the box's frame.
float segmentBoxDistSq(Vec3 p0, Vec3 p1, Vec3 half) {
    // Does the segment pass through the box?
    float t0 = 0;
    // t0 to t1 is the stretch of the segment inside every slab tested so far; once it is empty the
    // segment misses the box.
    float t1 = 1;
    const Vec3 d = p1 - p0;
    bool crosses = true;
    for (int i = 0; i < 3 && crosses; ++i) {
        // Dividing by a component this small would be unstable. The segment hardly moves on this
        // axis, so its start decides.
        if (std::abs(d[i]) < kEpsilon) {
            crosses = std::abs(p0[i]) <= half[i];
            continue;
        }
        float near = (-half[i] - p0[i]) / d[i];
        float far = (half[i] - p0[i]) / d[i];
        if (near > far)
            std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        crosses = t0 <= t1;
    }
    if (crosses)
        return 0;
    // The squared distance to a convex set is convex along the segment: golden-section search.
    constexpr float kRatio = 0.6180339887f;
    float lo = 0;
    float hi = 1;
    float x1 = hi - kRatio * (hi - lo);
    float x2 = lo + kRatio * (hi - lo);
    float f1 = pointBoxDistSq(p0 + d * x1, half);
    float f2 = pointBoxDistSq(p0 + d * x2, half);
    // Each pass keeps about 0.618 of the interval and reuses one of the two samples, so it costs
    // one new distance. After 40 passes about 4e-9 of the segment is left.
    for (int i = 0; i < 40; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kRatio * (hi - lo);
            f1 = pointBoxDistSq(p0 + d * x1, half);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kRatio * (hi - lo);
            f2 = pointBoxDistSq(p0 + d * x2, half);
        }
    }
    // The search samples interior points, so the two ends are measured separately.
    return std::min({f1, f2, pointBoxDistSq(p0, half), pointBoxDistSq(p1, half)});
}

// Separating-axis test: the boxes are apart if their projections are disjoint on any of 15 axes,
// namely three face normals of each box and the nine cross products of their edges. r holds b's
// axes in a's frame, and t the offset between centers in that frame.
bool boxBox(const ColliderShape& a, const ColliderShape& b) {
    const auto& ua = a.axes();
    const auto& ub = b.axes();
    const Vec3 ea = a.halfExtents();
    const Vec3 eb = b.halfExtents();
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(ua[i], ub[j]);
            // The epsilon keeps near-parallel edge pairs from giving a null cross axis.
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    }
    const Vec3 d = b.center() - a.center();
    const float t[3] = {glm::dot(d, ua[0]), glm::dot(d, ua[1]), glm::dot(d, ua[2])};
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // With half extents of 1, an aligned b reaches 1 along a's axis, so an offset of 2.3
        // separates them. Turned by 45 degrees it reaches about 1.41, and this axis no longer
        // does.
        if (std::abs(t[i]) > ea[i] + rb)
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + eb[j])
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The axis is ua[i] x ub[j], left unnormalized: both sides of the comparison scale
            // with its length, so the result is the same.
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb)
                return false;
        }
    }
    return true;
}

bool boxCapsule(const ColliderShape& box, const ColliderShape& cap) {
    // segmentBoxDistSq expects an axis-aligned box around the origin, so the segment is moved into
    // the box's frame.
    const Vec3 p0 = toBoxLocal(box, cap.segmentStart());
    const Vec3 p1 = toBoxLocal(box, cap.segmentEnd());
    return segmentBoxDistSq(p0, p1, box.halfExtents()) <= cap.radius() * cap.radius();
}

// Solves the quadratic for the ray's crossing of the sphere. It relies on a unit `dir`, which
// makes the leading coefficient 1.
bool raySphere(Vec3 origin, Vec3 dir, Vec3 c, float r, float& t, Vec3& normal) {
    const Vec3 oc = origin - c;
    const float b = glm::dot(oc, dir);
    const float cc = lengthSq(oc) - r * r;
    if (cc < 0)
        return false;
    const float h = b * b - cc;
    if (h < 0)
        return false;
    // The smaller root is the entry point. From 5 units in front of a unit sphere, aimed at its
    // center, b = -5 and h = 25 - 24 = 1, so the hit is at 4. A negative root means the sphere is
    // behind the origin.
    const float hit = -b - std::sqrt(h);
    if (hit < 0)
        return false;
    t = hit;
    // A sphere of zero radius has no surface direction, so the normal faces back along the ray.
    normal = r > 0 ? (origin + dir * hit - c) / r : -dir;
    return true;
}

// Intersects the ray with the three slabs of the box: it is inside from the latest entry to the
// earliest exit, and misses if the entry comes later.
bool rayBox(const ColliderShape& box, Vec3 origin, Vec3 dir, float& t, Vec3& normal) {
    const Vec3 o = toBoxLocal(box, origin);
    const auto& u = box.axes();
    const Vec3 half = box.halfExtents();
    // Strict comparisons let an origin on the surface go on and hit at distance 0.
    if (std::abs(o.x) < half.x && std::abs(o.y) < half.y && std::abs(o.z) < half.z)
        return false;
    float enter = -kInf;
    float exit = kInf;
    int enterAxis = -1;
    float enterSign = 1;
    for (int i = 0; i < 3; ++i) {
        const float di = glm::dot(dir, u[i]);
        if (std::abs(di) < 1e-12f) {
            if (std::abs(o[i]) > half[i])
                return false;
            continue;
        }
        float near = (-half[i] - o[i]) / di;
        float far = (half[i] - o[i]) / di;
        if (near > far)
            std::swap(near, far);
        if (near > enter) {
            enter = near;
            enterAxis = i;
            // A ray moving along +axis comes in through the negative face, so the normal opposes
            // the movement.
            enterSign = di > 0 ? -1.0f : 1.0f;
        }
        exit = std::min(exit, far);
        if (enter > exit)
            return false;
    }
    if (enterAxis < 0 || enter < 0)
        return false;
    t = enter;
    normal = u[enterAxis] * enterSign;
    return true;
}

// Takes the nearest hit among the two end spheres and the side of the cylinder between them.
bool rayCapsule(const ColliderShape& cap, Vec3 origin, Vec3 dir, float& t, Vec3& normal) {
    const Vec3 a = cap.segmentStart();
    const Vec3 b = cap.segmentEnd();
    const float r = cap.radius();
    if (pointSegmentDistSq(origin, a, b) < r * r)
        return false;
    float best = kInf;
    float hit;
    Vec3 n;
    if (raySphere(origin, dir, a, r, hit, n) && hit < best) {
        best = hit;
        normal = n;
    }
    // When the ends coincide the first sphere is the whole shape, and there is no axis to
    // normalize.
    const float len = glm::length(b - a);
    if (len > kEpsilon) {
        if (raySphere(origin, dir, b, r, hit, n) && hit < best) {
            best = hit;
            normal = n;
        }
        const Vec3 axis = (b - a) / len;
        const Vec3 oa = origin - a;
        const float dAlong = glm::dot(dir, axis);
        const float oAlong = glm::dot(oa, axis);
        const Vec3 dPerp = dir - axis * dAlong;
        const Vec3 oPerp = oa - axis * oAlong;
        const float qa = lengthSq(dPerp);
        // With the axial part removed, the side becomes a circle test in the plane across the
        // axis. A ray almost parallel to the axis has no usable qa and can enter only through the
        // end spheres.
        if (qa > 1e-12f) {
            const float qb = glm::dot(oPerp, dPerp);
            const float qc = lengthSq(oPerp) - r * r;
            const float h = qb * qb - qa * qc;
            if (h >= 0) {
                const float tc = (-qb - std::sqrt(h)) / qa;
                const float s = oAlong + tc * dAlong;
                // s is the hit's position along the axis. Outside 0 to len it lies on the endless
                // cylinder but not on the capsule, where the end spheres decide.
                if (tc >= 0 && s >= 0 && s <= len && tc < best) {
                    best = tc;
                    const Vec3 radial = oPerp + dPerp * tc;
                    normal = r > 0 ? radial / r : -dir;
                }
            }
        }
    }
    if (best == kInf)
        return false;
    t = best;
    return true;
}

}  // namespace

ColliderShape ColliderShape::box(Vec3 center, Quat rotation, Vec3 halfExtents) {
    ColliderShape s;
    s.kind_ = Kind::Box;
    s.center_ = center;
    const glm::mat3 m = glm::mat3_cast(rotation);
    // The columns of a rotation matrix are the world directions of the box's local axes.
    s.axes_ = {m[0], m[1], m[2]};
    s.half_ = glm::abs(halfExtents);
    return s;
}

ColliderShape ColliderShape::capsule(Vec3 a, Vec3 b, float radius) {
    ColliderShape s;
    s.kind_ = Kind::Capsule;
    s.a_ = a;
    s.b_ = b;
    s.center_ = (a + b) * 0.5f;
    s.radius_ = std::abs(radius);
    return s;
}

ColliderShape ColliderShape::movedTo(Vec3 center) const {
    switch (kind_) {
        case Kind::Box: {
            // Axes and half extents do not depend on position, so replacing the center is enough.
            ColliderShape s = *this;
            s.center_ = center;
            return s;
        }
        case Kind::Capsule:
            // a_ is 0 - along, so center + a_ is center - along.
            return capsule(center + a_, center + b_, radius_);
        case Kind::Plane:
            break;
    }
    return plane(center.y);
}

ColliderShape ColliderShape::plane(float y) {
    ColliderShape s;
    s.kind_ = Kind::Plane;
    s.planeY_ = y;
    s.center_ = Vec3(0, y, 0);
    return s;
}

Bounds ColliderShape::bounds() const {
    switch (kind_) {
        case Kind::Box: {
            Vec3 e(0.0f);
            for (int i = 0; i < 3; ++i)
                e += glm::abs(axes_[i]) * half_[i];
            return {center_ - e, center_ + e};
        }
        case Kind::Capsule:
            return {glm::min(a_, b_) - Vec3(radius_), glm::max(a_, b_) + Vec3(radius_)};
        case Kind::Plane:
            break;
    }
    return {Vec3(-kInf), Vec3(kInf, planeY_, kInf)};
}

float ColliderShape::lowestY() const {
    switch (kind_) {
        case Kind::Box:
            return center_.y - std::abs(axes_[0].y) * half_.x - std::abs(axes_[1].y) * half_.y -
                   std::abs(axes_[2].y) * half_.z;
        case Kind::Capsule:
            return std::min(a_.y, b_.y) - radius_;
        case Kind::Plane:
            break;
    }
    // A plane reaches down without end, so in overlap() two planes always touch.
    return -kInf;
}

// Shifts the position fields of all kinds, which saves a switch and keeps center_ in step with the
// segment and the plane height.
void ColliderShape::translate(Vec3 delta) {
    center_ += delta;
    a_ += delta;
    b_ += delta;
    planeY_ += delta.y;
}

bool ColliderShape::raycast(Vec3 origin, Vec3 direction, float maxDistance, float& distance,
                            Vec3& normal) const {
    float t = 0;
    Vec3 n(0.0f);
    bool hit = false;
    switch (kind_) {
        case Kind::Box:
            hit = rayBox(*this, origin, direction, t, n);
            break;
        case Kind::Capsule:
            hit = rayCapsule(*this, origin, direction, t, n);
            break;
        case Kind::Plane:
            if (origin.y >= planeY_ && direction.y < 0) {
                // From 5 units above the plane with direction.y = -0.5, the distance is 10. Level
                // or rising rays, and origins below the plane, miss.
                t = (origin.y - planeY_) / -direction.y;
                n = Vec3(0, 1, 0);
                hit = true;
            }
            break;
    }
    // The negated comparison also rejects a NaN distance. The outputs are written after this
    // check, so a miss leaves them untouched.
    if (!hit || !(t <= maxDistance))
        return false;
    distance = t;
    normal = n;
    return true;
}

bool ColliderShape::overlap(const ColliderShape& s, const ColliderShape& t) {
    // Planes go first because lowestY() covers every kind; after these two checks only boxes and
    // capsules remain, as the code below assumes.
    if (s.kind_ == Kind::Plane)
        return t.lowestY() <= s.planeY_;
    if (t.kind_ == Kind::Plane)
        return s.lowestY() <= t.planeY_;
    if (s.kind_ == Kind::Box && t.kind_ == Kind::Box)
        return boxBox(s, t);
    if (s.kind_ == Kind::Box)
        return boxCapsule(s, t);
    if (t.kind_ == Kind::Box)
        return boxCapsule(t, s);
    const float reach = s.radius_ + t.radius_;
    return segmentSegmentDistSq(s.a_, s.b_, t.a_, t.b_) <= reach * reach;
}

}  // namespace sl
