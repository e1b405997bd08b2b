#pragma once

#include "engine/Component.h"

namespace sl {

// The two-player touch panel; its flags are read scene-wide.
class MobileMultiplayer : public Behaviour {
public:
    static constexpr const char* kTypeName = "MobileMultiplayer";

    static bool camEnabled;
    static bool deployMode;
    static bool selectionModeMove;
};

}  // namespace sl
