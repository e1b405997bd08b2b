#pragma once

#include "engine/Component.h"

namespace sl {

// The single-player touch panel; its flags are read scene-wide.
class Mobile : public Behaviour {
public:
    static constexpr const char* kTypeName = "Mobile";

    static bool camEnabled;
    static bool deployMode;
    static bool selectionModeMove;
};

}  // namespace sl
