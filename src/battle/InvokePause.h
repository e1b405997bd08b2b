#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A development aid: inside the engine's editor it pauses the player shortly after the scene
// starts. In the game it does nothing.
class InvokePause : public Behaviour {
public:
    static constexpr const char* kTypeName = "InvokePause";
    static void reflect(TypeBuilder<InvokePause>& t) {
        t.field("_timeDelay", &InvokePause::_timeDelay);
        t.op("Pause", &InvokePause::Pause);
    }

    float _timeDelay = 0.2f;

    void start() override;

private:
    void Pause();
};

}  // namespace sl
