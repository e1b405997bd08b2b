#include "units/GoldResource.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameModel.h"

namespace sl {

void GoldResource::awake() {
    if (!GameModel::GoldResources)
        GameModel::GoldResources.emplace();
    GameModel::GoldResources->emplace_back(this);
    listed_ = true;
    _resourceRemaining = world().random().value() + kSmallestPile;
    UpdateScale();
}

void GoldResource::UpdateScale() {
    Transform* container = _container.transform();
    if (!container)
        return;
    const float t = std::clamp(_resourceRemaining, 0.0f, 1.0f);
    container->setLocalScale(Vec3(_minScale + (_maxScale - _minScale) * t));
}

void GoldResource::CollectResource() {
    _resourceRemaining -= kDrainPerSecond * world().time().deltaTime;
    UpdateScale();
    if (_resourceRemaining < 0)
        DestroyGold();
}

void GoldResource::DestroyGold() {
    unlist();
    world().destroy(gameObject());
}

void GoldResource::onDestroy() {
    // A pile that goes with its scene (or by any other way) must not stay listed.
    unlist();
}

void GoldResource::unlist() {
    if (!listed_ || !GameModel::GoldResources)
        return;
    listed_ = false;
    auto& piles = *GameModel::GoldResources;
    // Entries whose object is already gone go too.
    std::erase_if(piles, [this](const Ref<GoldResource>& p) { return !p || p.get() == this; });
}

}  // namespace sl
