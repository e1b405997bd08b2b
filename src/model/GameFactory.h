#pragma once

#include <string_view>

#include "engine/Math.h"

namespace sl {

class GameObject;

// Creates scene objects from templates by resource path, in the current world.
class GameFactory {
public:
    GameFactory() = delete;

    // Logs "path = <path>" first. A path naming no template logs an engine error and gives nullptr.
    static GameObject* CreateGameObject(std::string_view path, Vec3 position);
    static GameObject* CreateGameObject(std::string_view path, Vec3 position, Quat rotation);
};

}  // namespace sl
