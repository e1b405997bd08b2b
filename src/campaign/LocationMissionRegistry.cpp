/*
 * Holds the campaign table and works out stars and locks from it. Queries reach one shared table,
 * built on first use, while the completed flags come from each LocationInfo, which reads the
 * current world's preferences. A completed location is worth one star: stars in a zone open its
 * later locations, and five of them open the next zone. No count is cached, so a lock can change
 * as soon as a completion is stored.
 */
#include "campaign/LocationMissionRegistry.h"

#include <charconv>
#include <stdexcept>

#include "engine/World.h"

namespace sl {

namespace {

// The two members run in parallel: zoneNames[i] names zones[i].
struct Table {
    std::array<std::string, LocationMissionRegistry::kZoneCount> zoneNames;
    std::vector<LocationMissionRegistry::Zone> zones;
};

// Takes the text last, unlike the constructor, and leaves the opponent's gold at the default 100.
// A row that needs another amount calls the constructor itself, as 3_4 does with 400.
std::shared_ptr<LocationInfo> location(const char* key, int bg, int playerCastle,
                                       int opponentCastle, int stars, int units, int playerGold,
                                       bool dark, const char* text) {
    return std::make_shared<LocationInfo>(key, bg, playerCastle, opponentCastle, stars, text, units,
                                          playerGold, dark);
}

Table build() {
    Table t;
    t.zoneNames = {"Northumbria", "The Levant", "Alpha Centauri", "Hell"};
    // Each key must agree with the row's position, since LocationKey builds "0_3" from zone 0 and
    // location 3 alone. The numbers are background, player castle, opponent castle, stars needed,
    // unit kinds and player gold: 0_3 has background 3, castles 1 and 3, needs 2 stars, allows 4
    // kinds and starts with 200. Stored progress hangs on the key, so a changed key no longer
    // finds it.
    t.zones = {
        {
            location("0_0", 0, 0, 0, 0, 2, 500, false, "Destroy the Obrisal Dynasty"),
            location("0_1", 1, 0, 1, 1, 3, 200, false, "The Ukhousian Dynasty must fall"),
            location("0_2", 2, 1, 2, 1, 3, 200, false, "Obliterate the Hosha Kingdom"),
            location("0_3", 3, 1, 3, 2, 4, 200, false, "Burn down the Oqaris Kingdom"),
            location("0_4", 4, 2, 4, 3, 4, 200, false, "Vanquish the Midour Dynasty"),
            location("0_5", 5, 2, 5, 4, 5, 200, false, "Destroy the Yiddearian Kingdom"),
            location("0_6", 6, 1, 6, 4, 5, 200, false, "Capture the Chaiyurus Dynasty"),
        },
        {
            location("1_0", 20, 3, 9, 0, 6, 300, false, "Defeat the Gaiyura Kingdom"),
            location("1_1", 21, 4, 10, 0, 6, 300, false, "Obliterate the Daequca Dynasty"),
            location("1_2", 22, 4, 11, 0, 6, 300, false, "The Elakrumor Kingdom must fall"),
            location("1_3", 15, 0, 15, 2, 6, 300, true, "Vanquish the Pheadora Dynasty"),
            location("1_4", 18, 0, 13, 2, 7, 300, true, "Defeat the Godel Kingdom"),
            location("1_5", 29, 0, 12, 3, 7, 300, true, "The Situs Kingdom must be destroyed"),
            location("1_6", 28, 0, 14, 4, 7, 300, true, "Destroy the Chaeris Empire"),
        },
        {
            location("2_0", 24, 0, 24, 0, 10, 100, false, "Destroy the Ledel Dynasty"),
            location("2_1", 25, 0, 25, 1, 10, 100, false, "Invade the Naemore Kingdom"),
            location("2_2", 30, 0, 26, 2, 10, 100, false, "Capture the Auprodour Empire"),
            location("2_3", 31, 0, 27, 3, 10, 100, false, "Destroy the Phira Empire"),
            location("2_4", 32, 0, 28, 3, 10, 100, false, "The Crousinao Empire must fall"),
            location("2_5", 33, 0, 29, 4, 10, 100, false, "Obliterate the Aslopotish Empire"),
        },
        {
            location("3_0", 35, 0, 17, 0, 8, 200, false, "Destroy the Ivagary Kingdom"),
            location("3_1", 36, 0, 18, 0, 8, 200, false, "The Doubbicuria Kingdom must fall"),
            location("3_2", 37, 0, 19, 1, 8, 200, false, "The Qaesrisal Dynasty must end"),
            location("3_3", 38, 0, 20, 2, 8, 200, false, "Destroy the Uvrusidel Kingdom"),
            std::make_shared<LocationInfo>("3_4", 39, 0, 30, 3, "The Xeyeagary Kingdom must fall!",
                                           9, 200, false, 400),
            location("3_5", 40, 0, 22, 4, 9, 200, false, "Obliterate the Ekraiccoburg Empire"),
            location("3_6", 41, 0, 23, 4, 9, 200, false, "Vanquish the Okathen Kingdom"),
        },
    };
    return t;
}

// Built once, on first use, and only read after that.
const Table& table() {
    // A function-local static is initialised once even if several threads arrive together, and a
    // build that throws is tried again on the next call.
    static const Table built = build();
    return built;
}

const LocationMissionRegistry::Zone& zoneAt(std::int32_t zone) {
    // A negative index would turn into a huge size_t, so it gets its own message here; at() below
    // refuses indexes past the end.
    if (zone < 0)
        throw std::out_of_range("campaign zone " + std::to_string(zone) + " is not in the table");
    return table().zones.at(static_cast<std::size_t>(zone));
}

}  // namespace

void LocationMissionRegistry::Init() {
    table();
}

const std::vector<LocationMissionRegistry::Zone>& LocationMissionRegistry::LocationInfoList() {
    return table().zones;
}

const std::array<std::string, LocationMissionRegistry::kZoneCount>&
LocationMissionRegistry::ZoneNames() {
    return table().zoneNames;
}

std::shared_ptr<LocationInfo> LocationMissionRegistry::GetLocationInfo(std::int32_t zone,
                                                                       std::int32_t location) {
    const Zone& locations = zoneAt(zone);
    if (location < 0)
        throw std::out_of_range("campaign location " + std::to_string(location) +
                                " is not in the table");
    return locations.at(static_cast<std::size_t>(location));
}

std::int32_t LocationMissionRegistry::GetStarsCount(std::int32_t zone) {
    std::int32_t stars = 0;
    // One star for each completed location; with no current world the count is 0.
    for (const std::shared_ptr<LocationInfo>& location : zoneAt(zone)) {
        if (location->IsCompleted())
            ++stars;
    }
    return stars;
}

std::int32_t LocationMissionRegistry::GetStarsMax(std::int32_t zone) {
    return static_cast<std::int32_t>(zoneAt(zone).size());
}

// Zone 0 is never locked. A later zone looks only at the one right before it: with 4 completed
// locations in zone 0, 4 < 5 keeps zone 1 locked, and a fifth opens it.
bool LocationMissionRegistry::IsZoneLocked(std::int32_t zoneIndex) {
    if (zoneIndex <= 0)
        return false;
    return GetStarsCount(zoneIndex - 1) < MinStarsToUnlockNextZone(zoneIndex);
}

bool LocationMissionRegistry::GetIsLocationLocked(std::int32_t zone, std::int32_t location) {
    if (World* world = World::current()) {
        world->log().debug("IsZoneLocked " + std::to_string(zone) + " = " +
                           (IsZoneLocked(zone) ? "True" : "False"));
    }
    if (IsZoneLocked(zone))
        return true;
    // The stars are those of the location's own zone: 1_5 asks for 3, so with two completed
    // locations in zone 1, 2 < 3 keeps it locked.
    return GetStarsCount(zone) < GetLocationInfo(zone, location)->StarsToUnlock();
}

std::int32_t LocationMissionRegistry::MinStarsToUnlockNextZone(std::int32_t currentZoneIndex) {
    if (currentZoneIndex < 0)
        throw std::out_of_range("campaign zone " + std::to_string(currentZoneIndex) +
                                " has no star threshold");
    // The index is the zone to be opened, not the one where the stars are earned. Index 4 is
    // accepted as well, since the array has five entries.
    return _minStarsToUnlockNextZone.at(static_cast<std::size_t>(currentZoneIndex));
}

std::int32_t LocationMissionRegistry::GetNeededStarsToUnlockZone(std::int32_t zoneIndex) {
    return MinStarsToUnlockNextZone(zoneIndex);
}

bool LocationMissionRegistry::IsZoneUnlockedNotificationShowed(std::int32_t zoneIndex) {
    World* world = World::current();
    return world && world->prefs().getInt(
                        ZONE_UNLOCKED_NOTIFICATION_SHOWED + std::to_string(zoneIndex), 0) == 1;
}

void LocationMissionRegistry::SetZoneUnlockedNotificationShowed(std::int32_t zoneIndex) {
    if (World* world = World::current())
        world->prefs().setInt(ZONE_UNLOCKED_NOTIFICATION_SHOWED + std::to_string(zoneIndex), 1);
}

std::string LocationMissionRegistry::GetObjectiveText(const MissionObjective&) {
    return "";
}

bool LocationMissionRegistry::ParseLocationKey(std::string_view key, std::int32_t& zone,
                                               std::int32_t& location) {
    const std::size_t sep = key.find('_');
    // Refuses a key with no separator or with nothing on one side of it, such as "_3" or "3_".
    if (sep == std::string_view::npos || sep == 0 || sep + 1 >= key.size())
        return false;
    auto number = [](std::string_view digits, std::int32_t& out) {
        // At most three digits keeps the value within 999, far from overflow. The minus sign has
        // to be refused here because from_chars would accept it.
        if (digits.empty() || digits.size() > 3 || digits.front() == '+' || digits.front() == '-')
            return false;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // The whole piece must be used up: "0_3_1" leaves "3_1" as the location, where parsing
        // stops at the underscore and the key fails.
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    std::int32_t z = 0;
    std::int32_t l = 0;
    if (!number(key.substr(0, sep), z) || !number(key.substr(sep + 1), l))
        return false;
    const std::vector<Zone>& zones = LocationInfoList();
    // The zone is tested first, so zones[z] is reached only with an index in range. "2_6" fails
    // because zone 2 ends at location 5.
    if (z < 0 || z >= static_cast<std::int32_t>(zones.size()) || l < 0 ||
        l >= static_cast<std::int32_t>(zones[static_cast<std::size_t>(z)].size()))
        return false;
    // The outputs are written only now, so a refused key leaves the caller's values as they were.
    zone = z;
    location = l;
    return true;
}

std::string LocationMissionRegistry::LocationKey(std::int32_t zone, std::int32_t location) {
    return std::to_string(zone) + "_" + std::to_string(location);
}

}  // namespace sl
