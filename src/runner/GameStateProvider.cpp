#include "runner/GameStateProvider.h"

#include <cstddef>
#include <string_view>

#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "model/TacticTypes.h"
#include "model/UnitTypes.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/CharacterMultiplayer.h"
#include "multiplayer/GameManagerMultiplayer.h"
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

TraceWriter::Fields colour(const Color& c) {
    return TraceWriter::Fields::array({c.r, c.g, c.b, c.a});
}

// The two-player battle as this device sees it: its units, the local player's gold and bomb
// charge, the kill counters and list, both castles and whether the battle has ended.
void fillTwoPlayers(World& world, TraceWriter::Fields& snapshot) {
    const auto managers = world.findObjectsOfType<GameManagerMultiplayer>();
    if (managers.empty())
        return;
    TraceWriter::Fields duo = TraceWriter::Fields::object();
    duo["players"] = managers.size();
    duo["battleEnded"] = GameManagerMultiplayer::battleEnded.ref();
    TraceWriter::Fields units = TraceWriter::Fields::array();
    for (const CharacterMultiplayer* unit : world.findObjectsOfType<CharacterMultiplayer>()) {
        const GameObject& object = unit->gameObject();
        TraceWriter::Fields u = {{"name", object.name()},
                                 {"tag", object.tag()},
                                 {"type", unit->unitType},
                                 {"lives", unit->lives},
                                 {"destination", unit->destination},
                                 {"attackTag", unit->attackTag},
                                 {"pos", SnapshotBuilder::position(object)}};
        const GameObject* fill = unit->healthBarFill.get();
        if (const Image* image = fill ? fill->getComponent<Image>() : nullptr)
            u["bar"] = colour(image->color);
        units.push_back(std::move(u));
    }
    duo["units"] = std::move(units);
    for (const GameManagerMultiplayer* manager : managers) {
        const CharacterManagerMultiplayer* production = manager->production();
        if (!production)
            continue;
        if (manager->isLocalPlayer()) {
            duo["host"] = production->host;
            duo["gold"] = production->gold;
            duo["bomb"] = production->bombProgress;
            duo["castles"] = {manager->player1CastleStrength, manager->player2CastleStrength};
            duo["duration"] = manager->battleDuration;
        }
        // The host's object counts the kills on both devices.
        if (production->ownerConnection() == 1) {
            duo["kills"] = {production->player1kills, production->player2kills};
        }
    }
    TraceWriter::Fields killList = TraceWriter::Fields::array();
    if (const GameObject* list = SnapshotBuilder::findAny(world, "Kills list")) {
        for (const Transform* line : list->transform().children()) {
            if (const Text* text = line->gameObject().getComponentInChildren<Text>(true))
                killList.push_back(text->text);
        }
    }
    duo["killList"] = std::move(killList);
    snapshot["duo"] = std::move(duo);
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
    fillTwoPlayers(world, snapshot);
}

}  // namespace sl
