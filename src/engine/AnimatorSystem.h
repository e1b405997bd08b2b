#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/ComponentList.h"
#include "engine/System.h"

namespace sl {

class GameObject;

// Advances every enabled Animator once a frame, after update() and the timed callbacks, on scaled
// time (a time scale of 0 holds the clips).
//
// With a WorkerPool of several threads and many animators, those that fire no clip event this
// frame are advanced first, shared across the threads; then, in list order on this thread, the
// rest advance and fire their events. An event that reaches an animator not yet due in list order
// (reads it, sets it, plays it, disables it) finds it as it was before the frame's advance, which
// then runs in its turn: the outcome is the same as one walk in list order.
class AnimatorSystem : public System {
public:
    void add(Animator& animator) { animators_.add(animator); }
    void remove(Animator& animator) { animators_.remove(animator); }
    std::size_t count() const { return animators_.size(); }

    void afterUpdate(World& world) override;

    // A clip event whose operation no component of the object has: one warning per operation name,
    // since every unit of a kind shares its clips.
    void reportMissingReceiver(std::string_view function, const GameObject& object);

private:
    friend class Animator;
    // Whether an animator advanced ahead in `pass` at `place` is not yet due in the ordered walk.
    bool aheadOfWalk(std::uint64_t pass, std::size_t place) const {
        return pass == orderedPass_ && place != kUnlisted && place > walkAt_;
    }
    void taken(std::size_t place) { ahead_[place] = 0; }

    ComponentList<Animator, &Animator::systemListPlace> animators_;
    std::uint64_t pass_ = 0;
    std::uint64_t orderedPass_ = 0;  // the pass whose ordered walk runs, else 0
    std::size_t walkAt_ = 0;
    std::vector<std::uint8_t> ahead_;  // by place: advanced in the shared pass
    std::vector<std::string> reported_;
};

}  // namespace sl
