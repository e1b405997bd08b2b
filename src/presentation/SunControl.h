#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Turns the sun light slowly, so shadows wander during a battle.
class SunControl : public Behaviour {
public:
    static constexpr const char* kTypeName = "SunControl";
    static void reflect(TypeBuilder<SunControl>& t) {
        t.field("sunRotationSpeed_x", &SunControl::sunRotationSpeed_x)
            .field("sunRotationSpeed_y", &SunControl::sunRotationSpeed_y);
    }

    float sunRotationSpeed_x = 0;  // degrees per second
    float sunRotationSpeed_y = 0;

    void update() override;
};

}  // namespace sl
