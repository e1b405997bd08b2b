/*
 * Keeps the enabled flag and tells the World when it changes; timers and coroutines go to the
 * world's scheduler under this component.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/World.h"

namespace sl {

void Component::setEnabled(bool value) {
    // Comes before the equality test, so a shared pass refuses even a call that changes nothing.
    if (world_)
        world_->refuseInSharedPass("enabling or disabling a component");
    if (enabled_ == value)
        return;
    // Set before the World is told, so isActiveAndEnabled() already uses the new value during that
    // call.
    enabled_ = value;
    if (owner_)
        owner_->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyed_;
}

void Component::invoke(std::string_view op, float delaySeconds) {
    World& w = world();
    // The due time is absolute: at time 10, a delay of 2 gives 12.
    w.scheduler().invoke(*this, std::string(op), w.time().time + delaySeconds, -1.0f);
}

void Component::invokeRepeating(std::string_view op, float delaySeconds, float rateSeconds) {
    World& w = world();
    // A negative rate becomes 0, because invoke() passes a negative one for a call that does not
    // repeat.
    w.scheduler().invoke(*this, std::string(op), w.time().time + delaySeconds,
                         rateSeconds < 0 ? 0 : rateSeconds);
}

void Component::cancelInvoke(std::string_view op) {
    world().scheduler().cancel(*this, op);
}

void Component::cancelInvoke() {
    world().scheduler().cancelAll(*this);
}

bool Component::isInvoking(std::string_view op) const {
    return world().scheduler().isInvoking(*this, op);
}

void Component::startCoroutine(Task task) {
    World& w = world();
    w.scheduler().start(*this, std::move(task), w.time().frameCount);
}

void Component::stopAllCoroutines() {
    world().scheduler().stopAll(*this);
}

}  // namespace sl
