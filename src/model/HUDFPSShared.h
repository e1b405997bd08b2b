#pragma once

#include "engine/WorldValue.h"

namespace sl {

// The frame rate the on-screen meter measured over its last completed interval, 0 until one has
// (HUDFPS owns it; wizards summon only while it is high enough).
class HUDFPSShared {
public:
    struct State {
        float fps = 0;
    };

    static constexpr auto fps = worldValue<&State::fps>;
};

}  // namespace sl
