#pragma once

#include "engine/Component.h"
#include "engine/ObjectRef.h"

namespace sl {

// The settings menu; "open" means settingsMenuStatic is shown.
class Settings : public Behaviour {
public:
    static constexpr const char* kTypeName = "Settings";

    static ObjectRef settingsMenuStatic;
};

}  // namespace sl
