#include "campaign/CampaignTypes.h"

#include "campaign/Settings.h"
#include "campaign/TutorialController.h"
#include "engine/TypeRegistry.h"

namespace sl {

void registerCampaignTypes(TypeRegistry& types) {
    types.add<TutorialController>();
    types.add<Settings>();
}

}  // namespace sl
