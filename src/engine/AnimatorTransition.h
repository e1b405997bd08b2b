#pragma once

#include <string>

#include "engine/FieldCodec.h"

namespace sl {

// Switches from state `from` ("" = any state) to state `to` as soon as the bool parameter
// `parameter` equals `value`. Transitions are instant: the new state starts from its beginning.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;

    static void reflect(RecordBuilder<AnimatorTransition>& r) {
        r.field("from", &AnimatorTransition::from)
            .field("to", &AnimatorTransition::to)
            .field("parameter", &AnimatorTransition::parameter)
            .field("value", &AnimatorTransition::value);
    }
};

}  // namespace sl
