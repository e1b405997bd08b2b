/*
 * Sets the light's intensity each frame from noise sampled at a fixed random offset and the
 * current time.
 */
#include "presentation/FireLightControl.h"

#include "engine/World.h"

namespace sl {

void FireLightControl::awake() {
    // A light on the same object takes precedence over a configured one.
    if (Light* own = gameObject().getComponent<Light>())
        fireLight = Ref<Light>(own);
    randomValue = world().random().range(0.0f, 65000.0f);
}

void FireLightControl::update() {
    Light* light = fireLight.get();
    if (!light)
        return;
    const float t = static_cast<float>(world().time().time);
    // With the default limits, a noise value of 0.5 gives 2.0.
    light->intensity =
        minIntensity + (maxIntensity - minIntensity) * math::perlinNoise(randomValue, t);
}

}  // namespace sl
