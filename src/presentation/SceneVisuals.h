#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/WorldValue.h"

namespace sl {

// The battle scene's scenery root.
class SceneVisuals : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<SceneVisuals> Instance;
    };
    static constexpr const char* kTypeName = "SceneVisuals";

    // Replaced by each new scenery root, kept after it is destroyed.
    static constexpr auto Instance = worldValue<&State::Instance>;

    void awake() override;
};

}  // namespace sl
