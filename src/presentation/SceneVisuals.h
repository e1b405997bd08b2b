#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"

namespace sl {

// The battle scene's scenery root.
class SceneVisuals : public Behaviour {
public:
    static constexpr const char* kTypeName = "SceneVisuals";

    static Ref<SceneVisuals> Instance;
};

}  // namespace sl
