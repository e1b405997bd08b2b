/*
 * Instantiates the template at a path in the current world, and returns null when there is no
 * current world. The overload without a rotation passes the fixed quaternion (1, 0, 0, 0).
 */
#include "model/GameFactory.h"

#include <string>

#include "engine/World.h"

namespace sl {

GameObject* GameFactory::CreateGameObject(std::string_view path, Vec3 position) {
    World* world = World::current();
    if (!world)
        return nullptr;
    world->log().debug("path = " + std::string(path));
    return world->instantiate(path, position, Quat(1, 0, 0, 0));
}

GameObject* GameFactory::CreateGameObject(std::string_view path, Vec3 position, Quat rotation) {
    World* world = World::current();
    return world ? world->instantiate(path, position, rotation) : nullptr;
}

}  // namespace sl
