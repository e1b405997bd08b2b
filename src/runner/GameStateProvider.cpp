#include "runner/GameStateProvider.h"

#include "engine/World.h"

namespace sl {

void GameStateProvider::fill(World& world, TraceWriter::Fields& snapshot) {
    (void)world;
    // Until the battle model is on main these stay empty.
    snapshot["gold"] = nullptr;
    snapshot["level"] = nullptr;
    snapshot["playerTactic"] = nullptr;
    snapshot["opponentTactic"] = nullptr;
    snapshot["playerTroops"] = 0;
    snapshot["enemyTroops"] = 0;
    snapshot["units"] = TraceWriter::Fields::array();
}

}  // namespace sl
