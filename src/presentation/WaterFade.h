#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/MeshRenderer.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Pulses the water surface's opacity up and down; its colour stays white.
class WaterFade : public Behaviour {
public:
    static constexpr const char* kTypeName = "WaterFade";
    static void reflect(TypeBuilder<WaterFade>& t) {
        t.field("_material", &WaterFade::_material).field("_speed", &WaterFade::_speed);
    }

    Ref<MeshRenderer> _material;  // unset: the renderer on this object
    void (WaterFade::*_action)() = &WaterFade::ActionNoAction;
    float _speed = 1;  // alpha per second

    float alpha() const { return alpha_; }

    void StartActionRise();
    void StartActionFall();
    void ActionRise();
    void ActionFall();
    void ActionNoAction() {}

    void awake() override;
    void update() override;

private:
    void apply();
    float alpha_ = 0;
};

}  // namespace sl
