#pragma once

#include <cstdint>

#include "engine/ObjectRef.h"
#include "engine/WorldValue.h"

namespace sl {

// The castle battle's result, shared scene-wide (Manager owns it and resets it; production and the
// touch panels read it from below the battle layer, and the units' events write it through the
// battle model). One value per world, at its start value until a castle battle sets it up.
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

    // The battle model's handlers of GameModel::OnWinningCastleDestroyed and OnEnemyUnitKilled:
    // the units tell what happened, the result is kept here.
    static void RecordWinningCastleDestroyed() { victory = true; }
    static void RecordEnemyUnitKilled() { ++enemiesKilled; }
};

}  // namespace sl
