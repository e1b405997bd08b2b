#include "engine/AnimatorSystem.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl {

void AnimatorSystem::afterUpdate(World& world) {
    const float dt = world.time().deltaTime;
    animators_.forEach([dt](Animator& animator) { animator.advance(dt); });
}

void AnimatorSystem::reportMissingReceiver(std::string_view function, const GameObject& object) {
    if (std::find(reported_.begin(), reported_.end(), function) != reported_.end())
        return;
    reported_.emplace_back(function);
    object.world().log().warning("animation event \"" + std::string(function) + "\" on \"" +
                                 object.name() +
                                 "\" has no receiver; skipped (reported once per name)");
}

}  // namespace sl
