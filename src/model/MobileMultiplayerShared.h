#pragma once

#include "engine/WorldValue.h"

namespace sl {

// The two-player touch panel's flags (MobileMultiplayer owns them; the camera and the two-player
// production read them). Read only where a scene object named "Mobile multiplayer" exists.
class MobileMultiplayerShared {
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
