#pragma once

#include <array>

#include "engine/FieldCodec.h"

namespace sl {

enum class SkinWeights { OneBone = 1, TwoBones = 2, FourBones = 4, Unlimited = 255 };
enum class AnisotropicFiltering { Disable, Enable, ForceEnable };
enum class ShadowProjection { CloseFit, StableFit };

template <>
struct EnumTraits<AnisotropicFiltering> {
    static constexpr std::array names{"Disable", "Enable", "ForceEnable"};
};
template <>
struct EnumTraits<ShadowProjection> {
    static constexpr std::array names{"CloseFit", "StableFit"};
};

// The graphics options of the whole run, kept across scenes. The renderer reads the shadow ones
// for the sun's shadow map; the rest are recorded for the settings menu.
struct QualitySettings {
    int qualityLevel = 3;
    int antiAliasing = 0;  // samples
    int vSyncCount = 1;
    int masterTextureLimit = 0;  // 0: full-size textures
    SkinWeights blendWeights = SkinWeights::FourBones;
    AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
    int shadowCascades = 2;  // 0 or 1: one map over the whole shadow distance
    // Metres from the camera; 0 or less: no shadows (until the settings say).
    float shadowDistance = 0;
    ShadowProjection shadowProjection = ShadowProjection::StableFit;
};

}  // namespace sl
