#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Spins its object at constant Euler rates in its own axes.
class RotateTransformLocal : public Behaviour {
public:
    static constexpr const char* kTypeName = "RotateTransformLocal";
    static void reflect(TypeBuilder<RotateTransformLocal>& t) {
        t.field("_rotation", &RotateTransformLocal::_rotation);
    }

    Vec3 _rotation{0, 0, 0};  // degrees per second

    void update() override;
};

}  // namespace sl
