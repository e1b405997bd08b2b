#pragma once

#include "engine/Component.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

class Transform;

// One gold pile. It lists itself in GameModel::GoldResources while it exists and shrinks as
// collectors work it.
class GoldResource : public Behaviour {
public:
    static constexpr const char* kTypeName = "GoldResource";
    static void reflect(TypeBuilder<GoldResource>& t) {
        t.field("_maxScale", &GoldResource::_maxScale)
            .field("_minScale", &GoldResource::_minScale)
            .field("_container", &GoldResource::_container)
            .field("_resourceRemaining", &GoldResource::_resourceRemaining);
    }

    static constexpr const char* kTemplatePath = "Game/Gold/Gold0";
    // Pile units lost per second by each collector working it.
    static constexpr float kDrainPerSecond = 0.01f;
    static constexpr float kSmallestPile = 0.3f;

    float _maxScale = 1;
    float _minScale = 0.3f;
    ObjectRef _container;  // the part that is scaled
    float _resourceRemaining = 1;

    // One collector's frame of work.
    void CollectResource();
    void DestroyGold();
    void UpdateScale();

    void awake() override;
    void onDestroy() override;

private:
    bool listed_ = false;
    void unlist();
};

}  // namespace sl
