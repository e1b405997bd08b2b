#pragma once

#include "engine/Component.h"
#include "engine/ComponentList.h"

namespace sl {

// Where the player's ears are, usually on the camera: spatial sounds are panned and faded from
// here. The first enabled listener counts.
class AudioListener : public Component {
public:
    static constexpr const char* kTypeName = "AudioListener";
    // Where its system's list holds it.
    std::size_t systemListPlace = kUnlisted;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
