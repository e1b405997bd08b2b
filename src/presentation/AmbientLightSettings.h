/*
 * Holds the values of one lighting preset and their defaults. awake reads them a single time, so a
 * field needs its final value before then.
 */
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RenderSettings.h"
#include "engine/TypeRegistry.h"
#include "presentation/CameraClearMode.h"

namespace sl {

// A scene's lighting preset: sky or background, ambient light, the sun and fog.
class AmbientLightSettings : public Behaviour {
public:
    static constexpr const char* kTypeName = "AmbientLightSettings";
    // Registers each setting under its member name; a new member needs its own entry here to be
    // reachable through reflection.
    static void reflect(TypeBuilder<AmbientLightSettings>& t) {
        t.field("ambientIntensity", &AmbientLightSettings::ambientIntensity)
            .field("backgroundColor", &AmbientLightSettings::backgroundColor)
            .field("lightDirectionalColor", &AmbientLightSettings::lightDirectionalColor)
            .field("lightDirectionalIntensity", &AmbientLightSettings::lightDirectionalIntensity)
            .field("ambientLight", &AmbientLightSettings::ambientLight)
            .field("useFog", &AmbientLightSettings::useFog)
            .field("fogColor", &AmbientLightSettings::fogColor)
            .field("fogStart", &AmbientLightSettings::fogStart)
            .field("fogEnd", &AmbientLightSettings::fogEnd)
            .field("_backgroundType", &AmbientLightSettings::_backgroundType)
            .field("_skyboxMaterial", &AmbientLightSettings::_skyboxMaterial)
            .field("_fogMode", &AmbientLightSettings::_fogMode)
            .field("_fogDensity", &AmbientLightSettings::_fogDensity);
    }

    float ambientIntensity = 1;
    // Goes to the camera in every mode, and also to the sky colour under SolidColor.
    Color backgroundColor{0, 0, 0, 1};
    // Colour and intensity are written together to the light on "Directional Light", or both
    // skipped if it is missing.
    Color lightDirectionalColor{1, 1, 1, 1};
    float lightDirectionalIntensity = 1;
    Color ambientLight{0, 0, 0, 1};
    // The other fog values are copied to the render settings even when this is false.
    bool useFog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 100;
    float fogEnd = 300;
    // Selects the branch in awake: SolidColor empties the sky material, Skybox replaces it if one
    // is named, and the other two leave it alone.
    CameraClearMode _backgroundType = CameraClearMode::SolidColor;
    std::string _skyboxMaterial;  // sky material name; empty: none
    FogMode _fogMode = FogMode::Linear;
    float _fogDensity = 1;

    void awake() override;
};

}  // namespace sl
