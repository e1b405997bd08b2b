#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Removes its object once it has lived TimerMax scaled seconds.
class DestroyAfterTime : public Behaviour {
public:
    static constexpr const char* kTypeName = "DestroyAfterTime";
    static void reflect(TypeBuilder<DestroyAfterTime>& t) {
        t.field("TimerMax", &DestroyAfterTime::TimerMax).field("_timer", &DestroyAfterTime::_timer);
    }

    float TimerMax = 5;
    float _timer = 0;

    void update() override;
};

}  // namespace sl
