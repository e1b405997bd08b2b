#pragma once

#include "engine/Math.h"

namespace sl {

class Collider;
class GameObject;

// Where a ray met a collider. `object` is the collider's own object (not that of a rigid body
// further up the hierarchy).
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* object = nullptr;
};

}  // namespace sl
