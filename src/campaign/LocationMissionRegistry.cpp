/*
 * Answers questions about the campaign's locations, stars and locks from a table made out of the
 * campaign file. Lookups go through table(), which builds it on first use, so no set-up call has
 * to come first. The table holds the fixed data, while completion and shown notices live in the
 * current world's preferences, so the locks are worked out afresh at each call. A zone opens on
 * the stars of the zone before it, a location on the stars of its own zone.
 */
#include "campaign/LocationMissionRegistry.h"

#include <optional>
#include <stdexcept>

#include "campaign/CampaignFile.h"

#include "engine/World.h"

namespace sl {

namespace {

// Both vectors are indexed by zone and have kZoneCount entries.
struct Table {
    std::vector<std::string> zoneNames;
    std::vector<LocationMissionRegistry::Zone> zones;
};

// Every zone of the campaign file, in its order. A campaign that could not be read still has its
// zones, without names or locations, so a query never runs off the table.
Table build(const CampaignFile& file) {
    Table t;
    t.zoneNames.resize(LocationMissionRegistry::kZoneCount);
    t.zones.resize(LocationMissionRegistry::kZoneCount);
    // Zones in the file past kZoneCount are ignored; those it lacks stay empty.
    for (std::size_t z = 0; z < file.zones.size() && z < t.zones.size(); ++z) {
        t.zoneNames[z] = file.zones[z].name;
        for (const CampaignFile::Location& location : file.zones[z].locations)
            t.zones[z].push_back(std::make_shared<LocationInfo>(location.record()));
    }
    return t;
}

// One per world, built on first use from the world's campaign file and only read after that.
struct RegistryState {
    std::optional<Table> table;
};

const Table& table() {
    World* world = World::current();
    if (!world) {
        // Without a world there is no assets folder to read, so one shared table of empty zones
        // serves.
        static const Table none = build(CampaignFile());
        return none;
    }
    RegistryState& state = world->state<RegistryState>();
    if (!state.table)
        state.table = build(CampaignFile::of(*world));
    return *state.table;
}

const LocationMissionRegistry::Zone& zoneAt(std::int32_t zone) {
    // A negative index is caught here because the cast would turn it into a huge one; at() rejects
    // those past the end.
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

const std::vector<std::string>& LocationMissionRegistry::ZoneNames() {
    return table().zoneNames;
}

std::shared_ptr<LocationInfo> LocationMissionRegistry::GetLocationInfo(std::int32_t zone,
                                                                       std::int32_t location) {
    const Zone& locations = zoneAt(zone);
    if (location < 0)
        throw std::out_of_range("campaign location " + std::to_string(location) +
                                " is not in the table");
    // Hands out the table's own record, shared with other callers, not a copy.
    return locations.at(static_cast<std::size_t>(location));
}

std::int32_t LocationMissionRegistry::GetStarsCount(std::int32_t zone) {
    std::int32_t stars = 0;
    for (const std::shared_ptr<LocationInfo>& location : zoneAt(zone)) {
        if (location->IsCompleted())
            ++stars;
    }
    return stars;
}

std::int32_t LocationMissionRegistry::GetStarsMax(std::int32_t zone) {
    return static_cast<std::int32_t>(zoneAt(zone).size());
}

bool LocationMissionRegistry::IsZoneLocked(std::int32_t zoneIndex) {
    // The first zone is always open; returning here also avoids asking for the stars of zone -1,
    // which throws.
    if (zoneIndex <= 0)
        return false;
    // Zone 1 needs 5 stars from zone 0: with 4 won it is locked (4 < 5), with 5 it opens.
    return GetStarsCount(zoneIndex - 1) < MinStarsToUnlockNextZone(zoneIndex);
}

bool LocationMissionRegistry::GetIsLocationLocked(std::int32_t zone, std::int32_t location) {
    if (World* world = World::current()) {
        world->log().debug("IsZoneLocked " + std::to_string(zone) + " = " +
                           (IsZoneLocked(zone) ? "True" : "False"));
    }
    // The zone's lock comes first and holds even for a location that needs no stars.
    if (IsZoneLocked(zone))
        return true;
    return GetStarsCount(zone) < GetLocationInfo(zone, location)->StarsToUnlock();
}

std::int32_t LocationMissionRegistry::MinStarsToUnlockNextZone(std::int32_t currentZoneIndex) {
    if (currentZoneIndex < 0)
        throw std::out_of_range("campaign zone " + std::to_string(currentZoneIndex) +
                                " has no star threshold");
    // Indexed by the zone to be opened: entry 1 is what zone 0 must earn.
    return _minStarsToUnlockNextZone.at(static_cast<std::size_t>(currentZoneIndex));
}

std::int32_t LocationMissionRegistry::GetNeededStarsToUnlockZone(std::int32_t zoneIndex) {
    return MinStarsToUnlockNextZone(zoneIndex);
}

bool LocationMissionRegistry::IsZoneUnlockedNotificationShowed(std::int32_t zoneIndex) {
    World* world = World::current();
    // Only a stored 1 counts as shown; a missing entry reads as 0, and without a world the answer
    // is false.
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
    std::int32_t z = 0;
    std::int32_t l = 0;
    if (!CampaignFile::ParseKey(key, z, l))
        return false;
    const std::vector<Zone>& zones = LocationInfoList();
    // The zone is tested first, as the second test indexes by it.
    if (z >= static_cast<std::int32_t>(zones.size()) ||
        l >= static_cast<std::int32_t>(zones[static_cast<std::size_t>(z)].size()))
        return false;
    // Written only on success, so a rejected key leaves the caller's values alone.
    zone = z;
    location = l;
    return true;
}

std::string LocationMissionRegistry::LocationKey(std::int32_t zone, std::int32_t location) {
    return CampaignFile::Key(zone, location);
}

}  // namespace sl
