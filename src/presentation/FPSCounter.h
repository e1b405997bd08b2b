#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A lightweight frame-rate label smoothed over about ten frames.
class FPSCounter : public Behaviour {
public:
    static constexpr const char* kTypeName = "FPSCounter";
    static void reflect(TypeBuilder<FPSCounter>& t) {
        t.field("deltaTime", &FPSCounter::deltaTime).field("_textFps", &FPSCounter::_textFps);
    }

    float deltaTime = 0;  // smoothed frame time, seconds
    Ref<Text> _textFps;

    void update() override;
};

}  // namespace sl
