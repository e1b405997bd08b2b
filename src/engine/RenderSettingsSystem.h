#pragma once

#include "engine/RenderSettings.h"
#include "engine/System.h"

namespace sl {

// Holds the current scene's RenderSettings; unloading a scene puts the defaults back, as a new
// scene brings its own lighting.
class RenderSettingsSystem : public System {
public:
    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    void sceneUnloaded(World&) override { settings_ = RenderSettings(); }

private:
    RenderSettings settings_;
};

}  // namespace sl
