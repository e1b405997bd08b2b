#pragma once

#include "engine/Component.h"

namespace sl {

// The arrow on the map that points at the first mission until a mission has been pressed once.
class TutorialArrowFirstMission : public Behaviour {
public:
    static constexpr const char* kTypeName = "TutorialArrowFirstMission";

    void SetActiveFalse();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
