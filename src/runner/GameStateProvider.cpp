#include "runner/GameStateProvider.h"

#include <cstddef>
#include <string_view>

#include "engine/World.h"
#include "model/GameModel.h"
#include "model/TacticTypes.h"
#include "model/UnitTypes.h"
#include "runner/SnapshotBuilder.h"

// The unit behaviour is being written alongside the runner; its units join the snapshot as soon
// as it is part of the build.
#if __has_include("units/Character.h")
#include "units/Character.h"
#define SIEGELINE_RUNNER_HAS_CHARACTER 1
#endif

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
    World::Scope scope(world);  // the battle model and the level are this world's
    snapshot["gold"] = GameModel::Gold();
    snapshot["level"] = GameModel::Level();
    snapshot["playerTactic"] = tacticName(GameModel::PlayerTactic);
    snapshot["opponentTactic"] = tacticName(GameModel::OpponentTactic);
    snapshot["playerTroops"] = count(GameModel::PlayerTroops);
    snapshot["enemyTroops"] = count(GameModel::EnemyTroops);
    TraceWriter::Fields units = TraceWriter::Fields::array();
#ifdef SIEGELINE_RUNNER_HAS_CHARACTER
    for (const Character* unit : world.findObjectsOfType<Character>()) {
        const GameObject& object = unit->gameObject();
        units.push_back({{"name", object.name()},
                         {"tag", object.tag()},
                         {"type", unitTypeName(unit->UnitType)},
                         {"lives", unit->lives},
                         {"pos", SnapshotBuilder::position(object)}});
    }
#endif
    snapshot["units"] = std::move(units);
}

}  // namespace sl
