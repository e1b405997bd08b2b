#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/WorldValue.h"
#include "model/ManagerShared.h"

namespace sl {

// The castle battle's manager. Its result state is shared scene-wide through these statics.
class Manager : public Behaviour, public ManagerShared {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<Manager> Instance;
    };
    static constexpr const char* kTypeName = "Manager";

    static constexpr auto Instance = worldValue<&State::Instance>;
};

}  // namespace sl
