#pragma once

#include "engine/ObjectRef.h"
#include "engine/WorldValue.h"

namespace sl {

// The settings window of the current scene (Settings owns it; the battle and the touch panels test
// whether it is shown).
class SettingsShared {
public:
    struct State {
        ObjectRef settingsMenuStatic;
    };

    static constexpr auto settingsMenuStatic = worldValue<&State::settingsMenuStatic>;
};

}  // namespace sl
