#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Holds a velocity for others to read; it moves nothing itself.
class MoveTransformForward : public Behaviour {
public:
    static constexpr const char* kTypeName = "MoveTransformForward";
    static void reflect(TypeBuilder<MoveTransformForward>& t) {
        t.field("_direction", &MoveTransformForward::_direction);
    }

    Vec3 _direction{0, 0, 0};

    void SetSpeed(float x, float y, float z) { _direction = Vec3(x, y, z); }
};

}  // namespace sl
