#include "runner/GameStateProvider.h"

#include <cstddef>
#include <string_view>

#include "engine/World.h"
#include "model/GameModel.h"
#include "model/TacticTypes.h"

namespace sl {

namespace {

std::string_view tacticName(TacticTypes tactic) {
    const auto index = static_cast<std::size_t>(tactic);
    const auto& names = EnumTraits<TacticTypes>::names;
    return index < names.size() ? names[index] : std::string_view("?");
}

std::size_t count(const std::optional<GameModel::TroopList>& list) {
    return list ? list->size() : 0;
}

}  // namespace

void GameStateProvider::fill(World& world, TraceWriter::Fields& snapshot) {
    World::Scope scope(world);  // the level lives in this world's preferences
    snapshot["gold"] = GameModel::Gold;
    snapshot["level"] = GameModel::Level();
    snapshot["playerTactic"] = tacticName(GameModel::PlayerTactic);
    snapshot["opponentTactic"] = tacticName(GameModel::OpponentTactic);
    snapshot["playerTroops"] = count(GameModel::PlayerTroops);
    snapshot["enemyTroops"] = count(GameModel::EnemyTroops);
    // Filled from the unit behaviour once it is part of the game.
    snapshot["units"] = TraceWriter::Fields::array();
}

}  // namespace sl
