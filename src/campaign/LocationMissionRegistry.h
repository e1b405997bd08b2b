#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/CampaignFile.h"
#include "campaign/LocationInfo.h"
#include "campaign/MissionObjective.h"

namespace sl {

// The campaign: four zones, each an ordered list of locations, with their stars and locks. The
// table is the current world's campaign file (CampaignFile), built on first use and never changed
// after; what a player has won lives in the world's preferences.
class LocationMissionRegistry {
public:
    using Zone = std::vector<std::shared_ptr<LocationInfo>>;

    static constexpr std::int32_t kZoneCount = CampaignFile::kZoneCount;
    static constexpr const char* ZONE_UNLOCKED_NOTIFICATION_SHOWED =
        "ZONE_UNLOCKED_NOTIFICATION_SHOWED";
    static constexpr std::array<std::int32_t, 5> _minStarsToUnlockNextZone{0, 5, 5, 5, 5};
    // Kept with the table; the locks and GetStarsMax count the zone's own locations instead.
    static constexpr std::array<std::int32_t, 4> MaxStarsInZone{12, 30, 24, 30};

    LocationMissionRegistry() = default;

    // Builds the table the first time in a world; later calls return at once. Every query calls it
    // itself. Without a current world the table has empty zones.
    static void Init();
    static const std::vector<Zone>& LocationInfoList();
    static const std::vector<std::string>& ZoneNames();

    // A zone or location outside the table throws std::out_of_range.
    static std::shared_ptr<LocationInfo> GetLocationInfo(std::int32_t zone, std::int32_t location);
    static std::int32_t GetStarsCount(std::int32_t zone);
    static std::int32_t GetStarsMax(std::int32_t zone);
    static bool GetIsLocationLocked(std::int32_t zone, std::int32_t location);
    static bool IsZoneLocked(std::int32_t zoneIndex);
    static std::int32_t MinStarsToUnlockNextZone(std::int32_t currentZoneIndex);
    static std::int32_t GetNeededStarsToUnlockZone(std::int32_t zoneIndex);
    static bool IsZoneUnlockedNotificationShowed(std::int32_t zoneIndex);
    static void SetZoneUnlockedNotificationShowed(std::int32_t zoneIndex);
    // No objective has a text in any language yet.
    static std::string GetObjectiveText(const MissionObjective& objective);

    // "Z_L" (decimal zone and location) of a location in the table; false for anything else.
    static bool ParseLocationKey(std::string_view key, std::int32_t& zone, std::int32_t& location);
    static std::string LocationKey(std::int32_t zone, std::int32_t location);
};

}  // namespace sl
