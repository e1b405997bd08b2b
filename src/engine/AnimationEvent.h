#pragma once

#include <string>

#include "engine/FieldCodec.h"

namespace sl {

// A call made by an animation clip at one point of every loop: the first component of the object
// with the operation `function` runs it (no arguments).
struct AnimationEvent {
    float time = 0;  // normalised, 0 = clip start, 1 = clip end
    std::string function;

    static void reflect(RecordBuilder<AnimationEvent>& r) {
        r.field("time", &AnimationEvent::time).field("function", &AnimationEvent::function);
    }
};

}  // namespace sl
