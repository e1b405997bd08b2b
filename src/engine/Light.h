#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

enum class LightType { Directional, Point, Spot };

template <>
struct EnumTraits<LightType> {
    static constexpr std::array names{"Directional", "Point", "Spot"};
};

// A light for the renderer. A directional light shines along its object's forward axis; point and
// spot lights reach `range` from their object, a spot light within a cone of `spotAngle` degrees.
class Light : public Component {
public:
    static constexpr const char* kTypeName = "Light";
    static void reflect(TypeBuilder<Light>& t) {
        t.field("lightType", &Light::lightType)
            .field("color", &Light::color)
            .field("intensity", &Light::intensity)
            .field("range", &Light::range)
            .field("spotAngle", &Light::spotAngle);
    }

    LightType lightType = LightType::Directional;  // "type" names the component in data files
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone, degrees
};

}  // namespace sl
