/*
 * Advances the listed animators once a frame, either in one plain walk or, when the WorkerPool
 * would split the list, in a shared pass followed by an ordered walk over the animators that pass
 * left. ahead_ carries the result of the first to the second.
 */
#include "engine/AnimatorSystem.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"

namespace sl {

void AnimatorSystem::afterUpdate(World& world) {
    const float dt = world.time().deltaTime;
    WorkerPool& pool = world.system<WorkerPool>();
    animators_.tidy();
    const std::size_t n = animators_.slots();
    if (pool.rangesFor(n) <= 1) {
        animators_.forEach([dt](Animator& animator) { animator.advance(dt); });
        return;
    }
    const std::uint64_t pass = ++pass_;
    ahead_.assign(n, 0);
    pool.forRanges(n, [&](std::size_t begin, std::size_t end, std::size_t) {
        for (std::size_t i = begin; i < end; ++i) {
            if (Animator* animator = animators_.at(i))
                ahead_[i] = animator->advanceAhead(dt, pass) ? 1 : 0;
        }
    });
    // From here until the reset to 0, aheadOfWalk() can answer true for places the walk has not
    // reached.
    orderedPass_ = pass;
    animators_.hold([&] {
        for (std::size_t i = 0; i < n; ++i) {
            walkAt_ = i;
            // Read only now, because taken() may clear a later flag during the walk: with walkAt_
            // at 2, clearing place 5 makes the walk advance 5 in its turn.
            if (ahead_[i])
                continue;
            if (Animator* animator = animators_.at(i))
                animator->advance(dt);
        }
    });
    orderedPass_ = 0;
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
