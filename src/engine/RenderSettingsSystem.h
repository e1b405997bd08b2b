#pragma once

#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "engine/System.h"

namespace sl {

// Holds the current scene's RenderSettings; unloading a scene puts the defaults back, as a new
// scene brings its own lighting. The quality settings belong to the run and stay.
class RenderSettingsSystem : public System {
public:
    RenderSettings& settings() { return settings_; }
    const RenderSettings& settings() const { return settings_; }

    QualitySettings& quality() { return quality_; }
    const QualitySettings& quality() const { return quality_; }

    void sceneUnloaded(World&) override { settings_ = RenderSettings(); }

private:
    RenderSettings settings_;
    QualitySettings quality_;
};

}  // namespace sl
