/*
 * Adds eleven component types to the registry it is handed, one add call for each, and keeps no
 * state of its own. A class joining this group needs its own line here to be registered by this
 * call.
 */
#include "units/UnitsTypes.h"

#include "engine/TypeRegistry.h"
#include "units/Arrow.h"
#include "units/Castle.h"
#include "units/CastleVisuals.h"
#include "units/Character.h"
#include "units/EnergyBall.h"
#include "units/GoldField.h"
#include "units/GoldResource.h"
#include "units/RemoveCloseGold.h"
#include "units/ResourceBucketVisuals.h"
#include "units/ShootEnergyBall.h"
#include "units/archer.h"

namespace sl {

void registerUnitsTypes(TypeRegistry& types) {
    types.add<Character>();
    types.add<archer>();
    types.add<Arrow>();
    types.add<EnergyBall>();
    types.add<ShootEnergyBall>();
    types.add<Castle>();
    types.add<CastleVisuals>();
    types.add<GoldResource>();
    types.add<GoldField>();
    types.add<RemoveCloseGold>();
    types.add<ResourceBucketVisuals>();
}

}  // namespace sl
