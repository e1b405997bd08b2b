#pragma once

#include <cstdint>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace sl {

// One zone on the campaign map: its name, its stars, its location buttons, and the cover shown
// while it is locked.
class MapZoneUI : public Behaviour {
public:
    static constexpr const char* kTypeName = "MapZoneUI";
    static void reflect(TypeBuilder<MapZoneUI>& t) {
        t.field("_canvas", &MapZoneUI::_canvas)
            .field("_buttons", &MapZoneUI::_buttons)
            .field("zoneIndex", &MapZoneUI::zoneIndex)
            .field("_nameText", &MapZoneUI::_nameText)
            .field("_starsText", &MapZoneUI::_starsText)
            .field("_lockedCover", &MapZoneUI::_lockedCover)
            .field("_lockedText", &MapZoneUI::_lockedText);
    }

    ObjectRef _canvas;
    ObjectRef _buttons;
    std::int32_t zoneIndex = 0;
    Ref<Text> _nameText;
    Ref<Text> _starsText;
    ObjectRef _lockedCover;  // may be empty
    Ref<Text> _lockedText;

    // The camera that sees the zone's canvas (a screen-space canvas needs none); the buttons are
    // shown unless the zone is locked.
    void Init(Camera* camera, bool isLocked);
    Camera* eventCamera() const { return _eventCamera.get(); }

private:
    Ref<Camera> _eventCamera;
};

}  // namespace sl
