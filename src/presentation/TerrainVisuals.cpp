#include "presentation/TerrainVisuals.h"

#include "engine/Random.h"
#include "engine/World.h"

namespace sl {

void TerrainVisuals::NewValues() {
    if (World* world = World::current())
        NewValues(world->random());
}

void TerrainVisuals::NewValues(Random& random) {
    // 30 % plain, 35 % strong colour, 35 % muted colour.
    _color = math::hsvToRgb(random.value(), 0.3f, 0.6f);
    if (random.value() > 0.7f)
        _color = Color(1, 1, 1, 1);
    else if (random.value() > 0.5f)
        _color = math::hsvToRgb(random.value(), 0.7f, 1);
    _rotation = static_cast<float>(random.range(0, 360));
}

void TerrainVisuals::awake() {
    if (!_initialSet) {
        NewValues(world().random());
        _initialSet = true;
    }
    MeshRenderer* renderer =
        _material ? _material.get() : gameObject().getComponent<MeshRenderer>();
    if (renderer) {
        // The ground shader has a single colour, which serves as both main and tint colour.
        renderer->setColor(_color);
    } else {
        world().log().error("TerrainVisuals on \"" + gameObject().name() +
                            "\": no renderer to tint");
    }
    transform().rotate(Vec3(0, 0, 1), _rotation);
}

}  // namespace sl
