#pragma once

#include <array>
#include <string>

#include "engine/FieldCodec.h"
#include "engine/Math.h"

namespace sl {

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumTraits<FogMode> {
    static constexpr std::array names{"Linear", "Exponential", "ExponentialSquared"};
};

// Scene-wide lighting and fog, as the renderer reads them each frame. Every scene starts from
// these defaults.
struct RenderSettings {
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    float ambientIntensity = 1;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogStartDistance = 0;  // linear mode
    float fogEndDistance = 300;  // linear mode
    float fogDensity = 0.01f;    // exponential modes
    Color skyColor{0.19f, 0.3f, 0.47f, 1};
    std::string skyboxMaterial;  // name of the sky material; empty: plain skyColor

    static void reflect(RecordBuilder<RenderSettings>& r) {
        r.field("ambientLight", &RenderSettings::ambientLight)
            .field("ambientIntensity", &RenderSettings::ambientIntensity)
            .field("fog", &RenderSettings::fog)
            .field("fogColor", &RenderSettings::fogColor)
            .field("fogMode", &RenderSettings::fogMode)
            .field("fogStartDistance", &RenderSettings::fogStartDistance)
            .field("fogEndDistance", &RenderSettings::fogEndDistance)
            .field("fogDensity", &RenderSettings::fogDensity)
            .field("skyColor", &RenderSettings::skyColor)
            .field("skyboxMaterial", &RenderSettings::skyboxMaterial);
    }
};

}  // namespace sl
