#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sl {

class Log;

// What one campaign mission asks of the player and how its opponent plays, as data
// (assets/campaign/Objectives.json, keyed by the location key "Z_L").
struct MissionObjective {
    bool destroyCastle = true;
    std::int32_t killEnemies = 0;
    std::int32_t timeSeconds = 0;
    // The opponent's producer; empty or absent values keep the castle template's own.
    std::vector<std::string> opponentUnits;
    std::optional<float> opponentBuildAddMin;
    std::optional<float> opponentBuildAddMax;
    std::optional<std::int32_t> opponentAttackInterval;
    std::optional<std::int32_t> opponentMinGoldMiners;
    std::optional<float> enemyCastleLives;  // every enemy castle piece gets this many
};

class MissionObjectives {
public:
    static constexpr const char* kFile = "campaign/Objectives.json";

    // Reads the table under the assets folder. A missing or malformed file, or a bad entry, is
    // an error in the log; the entries read so far are kept and the rest are left out.
    static std::map<std::string, MissionObjective> Load(const std::string& assetsDir, Log& log);
    // From JSON text; `source` names it in errors.
    static std::map<std::string, MissionObjective> Parse(const std::string& text,
                                                         const std::string& source, Log& log);
};

}  // namespace sl
