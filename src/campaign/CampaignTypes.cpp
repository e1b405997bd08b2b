/*
 * Registers the six component types of the campaign, tutorial and settings screens with the type
 * registry, one call per class; another component class would need its own line here.
 */
#include "campaign/CampaignTypes.h"

#include "campaign/CampaignMap.h"
#include "campaign/MapZoneUI.h"
#include "campaign/SceneLink.h"
#include "campaign/Settings.h"
#include "campaign/TutorialArrowFirstMission.h"
#include "campaign/TutorialController.h"
#include "engine/TypeRegistry.h"

namespace sl {

void registerCampaignTypes(TypeRegistry& types) {
    types.add<TutorialController>();
    types.add<Settings>();
    types.add<MapZoneUI>();
    types.add<CampaignMap>();
    types.add<TutorialArrowFirstMission>();
    types.add<SceneLink>();
}

}  // namespace sl
