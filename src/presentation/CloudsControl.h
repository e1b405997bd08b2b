#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Slides the cloud layer across the sky.
class CloudsControl : public Behaviour {
public:
    static constexpr const char* kTypeName = "CloudsControl";
    static void reflect(TypeBuilder<CloudsControl>& t) {
        t.field("cloudsMoveSpeed_x", &CloudsControl::cloudsMoveSpeed_x)
            .field("cloudsMoveSpeed_z", &CloudsControl::cloudsMoveSpeed_z);
    }

    float cloudsMoveSpeed_x = 0;  // units per second
    float cloudsMoveSpeed_z = 0;

    void update() override;
};

}  // namespace sl
