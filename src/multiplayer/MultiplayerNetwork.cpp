/*
 * Prepares the networking layer for a two-player game by reading the templates' JSON instead of a
 * fixed list. configure() registers the replicated classes, then passes each path found by
 * spawnables() to the layer and finally names the player template. spawnables() goes from the
 * player template to its effects and troop rows, and from each unit to its death particles and
 * arrows.
 */
#include "multiplayer/MultiplayerNetwork.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "multiplayer/ArcherMultiplayer.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/CharacterMultiplayer.h"
#include "multiplayer/GameManagerMultiplayer.h"
#include "net/NetworkManager.h"

namespace sl {

namespace {

using Json = nlohmann::json;

// Every component of that type in a template's object tree.
void componentsOf(const Json& node, const char* type, std::vector<const Json*>& out) {
    if (auto c = node.find("components"); c != node.end() && c->is_array()) {
        for (const Json& component : *c) {
            if (component.value("type", "") == type)
                out.push_back(&component);
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const Json& child : *children)
            componentsOf(child, type, out);
    }
}

// The pointers lead into the template's own JSON, so they are usable only as long as that
// template's data stays in place.
std::vector<const Json*> componentsOf(const Template& tmpl, const char* type) {
    std::vector<const Json*> out;
    for (const Json& root : tmpl.roots())
        componentsOf(root, type, out);
    return out;
}

// Fields that are missing, not text or empty are skipped, and a path already listed is not added
// again. Two units with the same death particles thus register them once, at the first position.
void addPath(std::vector<std::string>& paths, const Json& component, const char* field) {
    auto it = component.find(field);
    if (it == component.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return;
    const std::string& path = it->get_ref<const std::string&>();
    if (std::find(paths.begin(), paths.end(), path) == paths.end())
        paths.push_back(path);
}

}  // namespace

std::vector<std::string> MultiplayerNetwork::spawnables(World& world) {
    std::vector<std::string> paths{kPlayerTemplate};
    const Template* player = world.templates().load(kPlayerTemplate);
    if (!player)
        return paths;
    // Unit paths are copied out before any unit template is loaded, so the loop below does not
    // depend on pointers into the player's JSON.
    std::vector<std::string> units;
    for (const Json* manager : componentsOf(*player, CharacterManagerMultiplayer::kTypeName)) {
        addPath(paths, *manager, "newUnitEffect");
        addPath(paths, *manager, "bombExplosion");
        if (auto rows = manager->find("troops"); rows != manager->end() && rows->is_array()) {
            for (const Json& row : *rows)
                addPath(units, row, "deployableTroops");
        }
    }
    for (const std::string& path : units) {
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
        const Template* unit = world.templates().load(path);
        // A unit that fails to load keeps its place in the list, so configure() still hands its
        // path to registerSpawnable().
        if (!unit)
            continue;
        for (const Json* c : componentsOf(*unit, CharacterMultiplayer::kTypeName))
            addPath(paths, *c, "dieParticles");
        for (const Json* a : componentsOf(*unit, ArcherMultiplayer::kTypeName))
            addPath(paths, *a, "arrow");
    }
    return paths;
}

bool MultiplayerNetwork::configure(World& world) {
    NetworkManager& net = NetworkManager::of(world);
    // A client that loses its host keeps the field as it was while it tells the player.
    net.config().destroyCopiesOnDisconnect = false;
    // The chain stops at the first class that is refused; later classes are then not registered,
    // and the final result is false.
    bool ok = net.registerClass<CharacterManagerMultiplayer>() &&
              net.registerClass<GameManagerMultiplayer>() &&
              net.registerClass<CharacterMultiplayer>() && net.registerClass<ArcherMultiplayer>();
    if (!world.templates().load(kPlayerTemplate)) {
        world.log().error("two players: no player template \"" + std::string(kPlayerTemplate) +
                          "\": " + world.templates().lastError());
        return false;
    }
    for (const std::string& path : spawnables(world))
        ok = net.registerSpawnable(path) && ok;
    return net.setPlayerTemplate(kPlayerTemplate) && ok;
}

}  // namespace sl
