#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"

namespace sl {

// The castle battle's manager. Its result state is shared scene-wide through these statics.
class Manager : public Behaviour {
public:
    static constexpr const char* kTypeName = "Manager";

    static Ref<Manager> Instance;
    static std::int32_t enemiesKilled;
    static bool gameOver;
    static bool victory;
    static ObjectRef StartMenu;
};

}  // namespace sl
