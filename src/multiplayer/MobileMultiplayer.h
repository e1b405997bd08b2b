#pragma once

#include "engine/Component.h"
#include "model/MobileMultiplayerShared.h"

namespace sl {

// The two-player touch panel; its flags are read scene-wide.
class MobileMultiplayer : public Behaviour, public MobileMultiplayerShared {
public:
    static constexpr const char* kTypeName = "MobileMultiplayer";
};

}  // namespace sl
