#pragma once

#include "runner/TraceWriter.h"

namespace sl {

class World;

// Fills the battle fields of a snapshot: gold, level, playerTactic, opponentTactic, playerTroops,
// enemyTroops and units. Kept apart from the snapshot itself so the battle model is read in one
// place.
class GameStateProvider {
public:
    static void fill(World& world, TraceWriter::Fields& snapshot);
};

}  // namespace sl
