/*
 * Creates a fixed number of gold piles in awake(), each at a random offset and heading around its
 * object.
 */
#include "units/GoldField.h"

#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameFactory.h"
#include "units/GoldResource.h"

namespace sl {

void GoldField::awake() {
    for (int i = 0; i < kPiles; ++i)
        CreateGold();
}

void GoldField::CreateGold() {
    Random& random = world().random();
    const float u = random.range(-radius, radius);
    const float v = random.range(-radius, radius);
    GameObject* pile = GameFactory::CreateGameObject(GoldResource::kTemplatePath,
                                                     transform().position() + Vec3(u, 0, v));
    if (!pile)
        return;
    const float degrees = static_cast<float>(random.range(0, 360));
    // The turn about the vertical goes on top of the template's own rotation, which keeps any tilt
    // it has.
    pile->transform().setRotation(math::euler(Vec3(0, degrees, 0)) * pile->transform().rotation());
}

}  // namespace sl
