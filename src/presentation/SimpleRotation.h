#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Spins its object about its own up axis; a positive speed turns anticlockwise seen from above.
class SimpleRotation : public Behaviour {
public:
    static constexpr const char* kTypeName = "SimpleRotation";
    static void reflect(TypeBuilder<SimpleRotation>& t) {
        t.field("speed", &SimpleRotation::speed);
    }

    float speed = 0;  // degrees per second

    void update() override;
};

}  // namespace sl
