/*
 * Adds the enemy spawner and enemy spawn point types to the registry it is given.
 */
#include "opponent/OpponentTypes.h"

#include "engine/TypeRegistry.h"
#include "opponent/EnemySpawnPoint.h"
#include "opponent/EnemySpawner.h"

namespace sl {

void registerOpponentTypes(TypeRegistry& types) {
    types.add<EnemySpawner>();
    types.add<EnemySpawnPoint>();
}

}  // namespace sl
