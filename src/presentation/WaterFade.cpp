/*
 * Runs an endless two-state pulse: a member function pointer holds the current ramp, update calls
 * it, and each ramp starts the other on passing its end.
 */
#include "presentation/WaterFade.h"

#include "engine/World.h"

namespace sl {

void WaterFade::awake() {
    StartActionRise();
}

void WaterFade::update() {
    (this->*_action)();
}

void WaterFade::StartActionRise() {
    alpha_ = 0;
    apply();
    _action = &WaterFade::ActionRise;
}

void WaterFade::StartActionFall() {
    alpha_ = 1;
    apply();
    _action = &WaterFade::ActionFall;
}

void WaterFade::ActionRise() {
    alpha_ += world().time().deltaTime * _speed;
    apply();
    // An overshoot such as 1.02 is set back to exactly 1 within the same update.
    if (alpha_ > 1)
        StartActionFall();
}

void WaterFade::ActionFall() {
    alpha_ -= world().time().deltaTime * _speed;
    apply();
    if (alpha_ < 0)
        StartActionRise();
}

void WaterFade::apply() {
    MeshRenderer* renderer =
        _material ? _material.get() : gameObject().getComponent<MeshRenderer>();
    if (renderer)
        renderer->setColor(Color(1, 1, 1, alpha_));
}

}  // namespace sl
