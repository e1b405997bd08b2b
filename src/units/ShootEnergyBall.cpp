/*
 * Adds up frame time and creates each ball at its own position.
 */
#include "units/ShootEnergyBall.h"

#include "engine/World.h"
#include "model/GameFactory.h"

namespace sl {

void ShootEnergyBall::update() {
    _timer += world().time().deltaTime;
    if (_timer > 2) {
        GameFactory::CreateGameObject("Game/EnergyBall", transform().position());
        // Time beyond 2 seconds is dropped, not carried over.
        _timer = 0;
    }
}

}  // namespace sl
