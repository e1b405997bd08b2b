#pragma once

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
    ComponentList<Animator, &Animator::systemListPlace> animators_;
    std::vector<std::string> reported_;
};

}  // namespace sl
