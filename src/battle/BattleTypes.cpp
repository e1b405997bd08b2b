#include "battle/BattleTypes.h"

#include "battle/FormationButton.h"
#include "battle/FormationButtonsVisuals.h"
#include "battle/Manager.h"
#include "battle/NotificationUI.h"
#include "battle/UnitActionsButtons.h"
#include "engine/TypeRegistry.h"

namespace sl {

void registerBattleTypes(TypeRegistry& types) {
    types.add<Manager>();
    types.add<UnitActionsButtons>();
    types.add<FormationButtonsVisuals>();
    types.add<FormationButton>();
    types.add<NotificationUI>();
}

}  // namespace sl
