#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Light.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Flickers a fire's light smoothly between two intensities; each fire draws its own place in the
// noise so that neighbouring fires do not pulse together.
class FireLightControl : public Behaviour {
public:
    static constexpr const char* kTypeName = "FireLightControl";
    static void reflect(TypeBuilder<FireLightControl>& t) {
        t.field("fireLight", &FireLightControl::fireLight)
            .field("minIntensity", &FireLightControl::minIntensity)
            .field("maxIntensity", &FireLightControl::maxIntensity)
            .field("randomValue", &FireLightControl::randomValue);
    }

    Ref<Light> fireLight;
    float minIntensity = 1.5f;
    float maxIntensity = 2.5f;
    float randomValue = 0;

    void awake() override;
    void update() override;
};

}  // namespace sl
