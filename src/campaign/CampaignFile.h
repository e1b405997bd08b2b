#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/LocationInfo.h"
#include "campaign/MissionPlan.h"
#include "engine/FieldCodec.h"

namespace sl {

class World;

// The campaign as data (assets/campaign/Campaign.json): its zones in order, each zone's locations
// in order with the values of their mission records, and the castle battle's plan for each.
// Read whole or not at all: a fault anywhere leaves nothing half-read.
class CampaignFile {
public:
    static constexpr const char* kFile = "campaign/Campaign.json";
    static constexpr std::int32_t kZoneCount = 4;

    struct Location {
        std::string key;  // "Z_L", the zone and place of the location in the file
        std::int32_t backgroundIndex = 0;
        std::int32_t playerCastleIndex = 0;
        std::int32_t opponentCastleIndex = 0;
        std::int32_t starsToUnlock = 0;
        std::string missionText;
        std::int32_t playerAvailableUnitTypes = 0;
        std::int32_t playerStartGold = 0;
        bool showUnitActionsDarkBackground = false;
        std::int32_t opponentStartGold = LocationInfo::kDefaultOpponentStartGold;
        std::optional<MissionPlan> mission;

        static void reflect(RecordBuilder<Location>& r) {
            r.field("key", &Location::key)
                .field("backgroundIndex", &Location::backgroundIndex)
                .field("playerCastleIndex", &Location::playerCastleIndex)
                .field("opponentCastleIndex", &Location::opponentCastleIndex)
                .field("starsToUnlock", &Location::starsToUnlock)
                .field("missionText", &Location::missionText)
                .field("playerAvailableUnitTypes", &Location::playerAvailableUnitTypes)
                .field("playerStartGold", &Location::playerStartGold)
                .field("showUnitActionsDarkBackground", &Location::showUnitActionsDarkBackground)
                .field("opponentStartGold", &Location::opponentStartGold)
                .field("mission", &Location::mission);
        }
        LocationInfo record() const;
    };

    struct Zone {
        std::string name;
        std::vector<Location> locations;

        static void reflect(RecordBuilder<Zone>& r) {
            r.field("name", &Zone::name).field("locations", &Zone::locations);
        }
    };

    std::vector<Zone> zones;

    static void reflect(RecordBuilder<CampaignFile>& r) { r.field("zones", &CampaignFile::zones); }

    // From JSON text; `source` names it in the error, which says where the fault is. On failure
    // `out` is left alone.
    static bool parse(std::string_view text, const std::string& source, CampaignFile& out,
                      std::string& error);
    // The file under an assets folder.
    static bool load(const std::string& assetsDir, CampaignFile& out, std::string& error);
    // The world's, read from its assets folder the first time it is asked for. A fault is an
    // error in the world's log, once, and leaves the campaign without zones.
    static const CampaignFile& of(World& world);

    // The location with this key, or nullptr.
    const Location* find(std::string_view key) const;

    // "Z_L" with decimal zone and location (up to three digits each), whatever the file holds.
    static bool ParseKey(std::string_view key, std::int32_t& zone, std::int32_t& location);
    static std::string Key(std::int32_t zone, std::int32_t location);
};

}  // namespace sl
