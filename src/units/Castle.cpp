/*
 * Ends a castle piece once its lives are used up: the update puts the fracture template and an
 * explosion in its place, raises the victory event where due, and destroys the object.
 */
#include "units/Castle.h"

#include "engine/World.h"
#include "model/GameFactory.h"
#include "model/GameModel.h"

namespace sl {

void Castle::update() {
    if (lives > 0)
        return;
    lives = 0;
    const Vec3 position = transform().position();
    if (const Template* broken = fracture.get()) {
        const std::string& name = gameObject().name();
        // The gate and piece "1" are modelled upright in world space.
        const Quat rotation = name == "Castle gate" || name == "1"
                                  ? Quat(1, 0, 0, 0)
                                  : math::euler(Vec3(0, transform().eulerAngles().y, 0));
        world().instantiate(*broken, position, rotation);
    }
    GameFactory::CreateGameObject("Game/Explosion", position + Vec3(0, 3, 0));
    // Both the flag and the tag must match, so a "Player Castle" piece raises nothing here.
    if (_victoryOnDestroy && gameObject().compareTag("Enemy Castle"))
        GameModel::OnWinningCastleDestroyed.raise();
    world().destroy(gameObject());
}

}  // namespace sl
