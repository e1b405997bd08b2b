#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

class Random;

// Tints and turns the battle ground. The tint is process-wide: each victory draws a new one and
// every later battle ground shows it until the next victory.
class TerrainVisuals : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Color _color{0, 0, 0, 0};
        float _rotation = 0;  // degrees about the ground's own z axis
        bool _initialSet = false;
    };
    static constexpr const char* kTypeName = "TerrainVisuals";
    static void reflect(TypeBuilder<TerrainVisuals>& t) {
        t.field("_material", &TerrainVisuals::_material);
    }

    Ref<MeshRenderer> _material;  // the ground's renderer; unset: the one on this object

    static constexpr auto _color = worldValue<&State::_color>;
    static constexpr auto _rotation = worldValue<&State::_rotation>;
    static constexpr auto _initialSet = worldValue<&State::_initialSet>;

    // Draws a new tint and turn from the current world's generator.
    static void NewValues();
    static void NewValues(Random& random);

    void awake() override;
};

}  // namespace sl
