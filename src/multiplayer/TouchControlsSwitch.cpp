/*
 * Sets the panel's active state from the stored preference when the component awakes; an unset
 * panel is skipped.
 */
#include "multiplayer/TouchControlsSwitch.h"

#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/World.h"

namespace sl {

void TouchControlsSwitch::awake() {
    if (GameObject* shown = panel.get())
        shown->setActive(world().prefs().getInt(kPreference) == 1);
}

}  // namespace sl
