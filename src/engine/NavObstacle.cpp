#include "engine/NavObstacle.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/NavigationSystem.h"
#include "engine/World.h"

namespace sl {
namespace {

// The axis flattened onto the ground; a fallback when it stands upright.
Vec2 groundAxis(Vec3 axis, Vec2 fallback) {
    const Vec2 flat(axis.x, axis.z);
    const float len = std::sqrt(flat.x * flat.x + flat.y * flat.y);
    return len > 1e-6f ? flat / len : fallback;
}

}  // namespace

NavPlanner::Box NavObstacle::footprint() const {
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    const Vec3 scale = glm::abs(t.lossyScale());
    const Vec3 c = t.transformPoint(center);
    NavPlanner::Box box;
    box.center = Vec2(c.x, c.z);
    box.axisZ = groundAxis(rotation * Vec3(0, 0, 1), Vec2(0, 1));
    // Perpendicular to z on the ground, so that a tilted object still gives a proper rectangle.
    box.axisX = Vec2(box.axisZ.y, -box.axisZ.x);
    const Vec3 half = glm::abs(size) * scale * 0.5f;
    box.half = Vec2(half.x, half.z);
    return box;
}

void NavObstacle::onEnable() {
    world().system<NavigationSystem>().addObstacle(*this);
}

void NavObstacle::onDisable() {
    if (NavigationSystem* nav = world().findSystem<NavigationSystem>())
        nav->removeObstacle(*this);
}

}  // namespace sl
