/*
 * Hands a press on one slot to the formation grid, passing the slot's transform as the place to
 * spawn. The grid calls Init right after creating the slot, and OnMouseDown when a pointer ray
 * hits it.
 */
#include "battle/FormationButton.h"

#include "battle/FormationButtonsVisuals.h"
#include "battle/NotificationUI.h"
#include "engine/EventSystem.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace sl {

void FormationButton::Init(std::int32_t xIndex, std::int32_t yIndex) {
    _xIndex = xIndex;
    _yIndex = yIndex;
}

void FormationButton::OnMouseDown() {
    // Without an event system or a notice the press goes through.
    if (const EventSystem* events = world().findSystem<EventSystem>();
        events && events->isPointerOverUI())
        return;
    if (const NotificationUI* notice = NotificationUI::Instance.get();
        notice && notice->IsUIActive())
        return;
    FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    if (!grid) {
        world().log().error("FormationButton: no formation grid");
        return;
    }
    grid->OnPressButton(&transform());
}

}  // namespace sl
