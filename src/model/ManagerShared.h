#pragma once

#include <cstdint>

#include "engine/ObjectRef.h"
#include "engine/WorldValue.h"

namespace sl {

// The castle battle's result, shared scene-wide (Manager owns it; units, production and the touch
// panels read and write it from below the battle layer). One value per world, at its start value
// until a castle battle sets it up.
class ManagerShared {
public:
    struct State {
        std::int32_t enemiesKilled = 0;
        bool gameOver = false;
        bool victory = false;
        ObjectRef StartMenu;
    };

    static constexpr auto enemiesKilled = worldValue<&State::enemiesKilled>;
    static constexpr auto gameOver = worldValue<&State::gameOver>;
    static constexpr auto victory = worldValue<&State::victory>;
    static constexpr auto StartMenu = worldValue<&State::StartMenu>;
};

}  // namespace sl
