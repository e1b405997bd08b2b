#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Moves its object at a constant velocity in its own axes.
class MoveTransform : public Behaviour {
public:
    static constexpr const char* kTypeName = "MoveTransform";
    static void reflect(TypeBuilder<MoveTransform>& t) {
        t.field("_direction", &MoveTransform::_direction);
    }

    Vec3 _direction{0, 0, 0};  // units per second

    void SetSpeed(float x, float y, float z) { _direction = Vec3(x, y, z); }
    void update() override;
};

}  // namespace sl
