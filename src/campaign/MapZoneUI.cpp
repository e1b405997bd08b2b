/*
 * Shows either the location buttons or the locked cover of a zone, skipping a reference that is
 * empty.
 */
#include "campaign/MapZoneUI.h"

#include "engine/GameObject.h"

namespace sl {

void MapZoneUI::Init(Camera* camera, bool isLocked) {
    _eventCamera = camera;
    if (GameObject* buttons = _buttons.get())
        buttons->setActive(!isLocked);
    if (GameObject* cover = _lockedCover.get())
        cover->setActive(isLocked);
}

}  // namespace sl
