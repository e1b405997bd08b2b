/*
 * Adds each production component type to the registry it is handed; a new component of this group
 * needs its own add line here to be registered with them.
 */
#include "production/ProductionTypes.h"

#include "engine/TypeRegistry.h"
#include "production/ButtonSelectCharacter.h"
#include "production/CharacterBuildSliderProgress.h"
#include "production/CharacterManager.h"
#include "production/UnitsSelectUI.h"
#include "production/buttonStats.h"

namespace sl {

void registerProductionTypes(TypeRegistry& types) {
    types.add<CharacterManager>();
    types.add<ButtonSelectCharacter>();
    types.add<UnitsSelectUI>();
    types.add<CharacterBuildSliderProgress>();
    types.add<buttonStats>();
}

}  // namespace sl
