/*
 * Fills the type registry by handing it to one registration function per subsystem in turn. This
 * function has no discovery step, so a new subsystem needs both its include and its call here
 * before its classes are registered through it.
 */
#include "game/GameTypes.h"

#include "battle/BattleTypes.h"
#include "campaign/CampaignTypes.h"
#include "engine/TypeRegistry.h"
#include "model/ModelTypes.h"
#include "multiplayer/MultiplayerTypes.h"
#include "net/NetTypes.h"
#include "opponent/OpponentTypes.h"
#include "platform/PlatformTypes.h"
#include "presentation/PresentationTypes.h"
#include "production/ProductionTypes.h"
#include "units/UnitsTypes.h"

namespace sl {

void registerGameTypes(TypeRegistry& types) {
    // One call per subsystem folder, each listing its own classes.
    registerNetTypes(types);
    registerModelTypes(types);
    registerUnitsTypes(types);
    registerPresentationTypes(types);
    registerProductionTypes(types);
    registerBattleTypes(types);
    registerCampaignTypes(types);
    registerMultiplayerTypes(types);
    registerPlatformTypes(types);
    registerOpponentTypes(types);
}

}  // namespace sl
