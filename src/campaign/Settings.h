#pragma once

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "model/SettingsShared.h"

namespace sl {

// The settings menu; "open" means settingsMenuStatic is shown.
class Settings : public Behaviour, public SettingsShared {
public:
    static constexpr const char* kTypeName = "Settings";
};

}  // namespace sl
