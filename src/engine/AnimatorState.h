#pragma once

#include <string>
#include <vector>

#include "engine/AnimationEvent.h"
#include "engine/FieldCodec.h"

namespace sl {

// One state of an Animator: a clip of `length` seconds, looping or holding its last frame.
struct AnimatorState {
    std::string name;
    float length = 1;  // seconds at speed 1
    bool loop = true;
    float speed = 1;  // multiplies the Animator's own speed
    std::vector<AnimationEvent> events;

    static void reflect(RecordBuilder<AnimatorState>& r) {
        r.field("name", &AnimatorState::name)
            .field("length", &AnimatorState::length)
            .field("loop", &AnimatorState::loop)
            .field("speed", &AnimatorState::speed)
            .field("events", &AnimatorState::events);
    }
};

}  // namespace sl
