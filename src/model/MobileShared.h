#pragma once

#include "engine/WorldValue.h"

namespace sl {

// The single-player touch panel's flags (Mobile owns them; the camera and the production read
// them). Read only where a scene object named "Mobile" exists.
class MobileShared {
public:
    struct State {
        bool camEnabled = true;
        bool deployMode = false;
        bool selectionModeMove = false;
    };

    static constexpr auto camEnabled = worldValue<&State::camEnabled>;
    static constexpr auto deployMode = worldValue<&State::deployMode>;
    static constexpr auto selectionModeMove = worldValue<&State::selectionModeMove>;
};

}  // namespace sl
