/*
 * Applies a lighting preset once, on awake, by copying its fields into the main camera, the
 * world's render settings and the light on "Directional Light". The steps run in order and stop at
 * the first missing object: without a camera nothing changes, and without the light the fog and
 * sky keep their values although background and ambient are already set.
 */
#include "presentation/AmbientLightSettings.h"

#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/RenderSettingsSystem.h"
#include "engine/World.h"

namespace sl {

void AmbientLightSettings::awake() {
    Camera* camera = Camera::main(world());
    if (!camera) {
        world().log().error("AmbientLightSettings: no main camera");
        return;
    }
    camera->backgroundColor = backgroundColor;

    RenderSettings& settings = world().system<RenderSettingsSystem>().settings();
    settings.ambientIntensity = ambientIntensity;
    settings.ambientLight = ambientLight;

    GameObject* sun = world().find("Directional Light");
    Light* light = sun ? sun->getComponent<Light>() : nullptr;
    if (!light) {
        world().log().error("AmbientLightSettings: no light on \"Directional Light\"");
        return;
    }
    light->color = lightDirectionalColor;
    light->intensity = lightDirectionalIntensity;

    settings.fog = useFog;
    settings.fogMode = _fogMode;
    settings.fogColor = fogColor;
    settings.fogStartDistance = fogStart;
    settings.fogEndDistance = fogEnd;
    settings.fogDensity = _fogDensity;

    switch (_backgroundType) {
        case CameraClearMode::SolidColor:
            // These two change together: an empty name means no sky material, and the sky takes
            // the camera's background colour.
            settings.skyboxMaterial.clear();
            settings.skyColor = backgroundColor;
            break;
        case CameraClearMode::Skybox:
            // Without a material the previous sky stays.
            if (!_skyboxMaterial.empty())
                settings.skyboxMaterial = _skyboxMaterial;
            break;
        case CameraClearMode::Depth:
        case CameraClearMode::Nothing:
            break;
    }
}

}  // namespace sl
