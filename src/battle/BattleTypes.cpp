/*
 * Adds the battle's component types to the registry the caller passes in, one add call for each
 * type. The template call needs the complete class, which is why each type's header is included
 * above. A new battle component needs both its include and its add here.
 */
#include "battle/BattleTypes.h"

#include "battle/FormationButton.h"
#include "battle/FormationButtonsVisuals.h"
#include "battle/GameController.h"
#include "battle/GameQuitDialog.h"
#include "battle/GameUI.h"
#include "battle/InvokePause.h"
#include "battle/Manager.h"
#include "battle/NotificationUI.h"
#include "battle/NotificationWindow.h"
#include "battle/OutroScene.h"
#include "battle/Splash.h"
#include "battle/UnitActionsButtons.h"
#include "engine/TypeRegistry.h"

namespace sl {

void registerBattleTypes(TypeRegistry& types) {
    types.add<Manager>();
    types.add<UnitActionsButtons>();
    types.add<FormationButtonsVisuals>();
    types.add<FormationButton>();
    types.add<NotificationUI>();
    types.add<GameController>();
    types.add<GameUI>();
    types.add<NotificationWindow>();
    types.add<GameQuitDialog>();
    types.add<Splash>();
    types.add<OutroScene>();
    types.add<InvokePause>();
}

}  // namespace sl
