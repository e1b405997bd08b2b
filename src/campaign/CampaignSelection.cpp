/*
 * Publishes the chosen location in GameModel, setting its record and both indices together so that
 * later readers find the three in step.
 */
#include "campaign/CampaignSelection.h"

#include "campaign/LocationMissionRegistry.h"
#include "model/GameModel.h"

namespace sl {

void CampaignSelection::Store(std::int32_t zone, std::int32_t location) {
    std::shared_ptr<LocationInfo> record = LocationMissionRegistry::GetLocationInfo(zone, location);
    GameModel::LocationInfo = std::move(record);
    GameModel::CurrentZoneIndex = zone;
    GameModel::CurrentLocationIndex = location;
}

}  // namespace sl
