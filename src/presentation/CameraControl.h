#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Drifts its object at a constant rate in its own axes.
class CameraControl : public Behaviour {
public:
    static constexpr const char* kTypeName = "CameraControl";
    static void reflect(TypeBuilder<CameraControl>& t) {
        t.field("cameraMoveSpeed_x", &CameraControl::cameraMoveSpeed_x)
            .field("cameraMoveSpeed_y", &CameraControl::cameraMoveSpeed_y)
            .field("cameraMoveSpeed_z", &CameraControl::cameraMoveSpeed_z);
    }

    float cameraMoveSpeed_x = 0;  // units per second
    float cameraMoveSpeed_y = 0;
    float cameraMoveSpeed_z = 0;

    void update() override;
};

}  // namespace sl
