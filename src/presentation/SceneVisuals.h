#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"

namespace sl {

// The battle scene's scenery root.
class SceneVisuals : public Behaviour {
public:
    static constexpr const char* kTypeName = "SceneVisuals";

    // Replaced by each new scenery root, kept after it is destroyed.
    static Ref<SceneVisuals> Instance;

    void awake() override;
};

}  // namespace sl
