#pragma once

#include <string>
#include <vector>

namespace sl {

class NetworkManager;
class World;

// What both peers of a two-player game tell their networking layer before hosting or joining:
// the replicated classes, the player object's template, and every template the server may
// network-spawn, read from the player template's data (unit rows, effects) and the units'.
class MultiplayerNetwork {
public:
    static constexpr const char* kPlayerTemplate = "Multiplayer/Player";
    static constexpr const char* kScene = "Multiplayer";
    static constexpr const char* kMenuScene = "Connect";

    // False, with an error in the log, when a template is missing or a class clashes.
    static bool configure(World& world);
    // The templates a battle network-spawns, player template first.
    static std::vector<std::string> spawnables(World& world);
};

}  // namespace sl
