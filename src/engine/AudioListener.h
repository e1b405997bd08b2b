#pragma once

#include "engine/Component.h"

namespace sl {

// Where the player's ears are, usually on the camera: spatial sounds are panned and faded from
// here. The first enabled listener counts.
class AudioListener : public Component {
public:
    static constexpr const char* kTypeName = "AudioListener";

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
