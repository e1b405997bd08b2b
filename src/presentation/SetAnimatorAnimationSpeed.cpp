/*
 * Starts the named animation once, on awake, and then sets its speed; without an animator it logs
 * an error and does nothing.
 */
#include "presentation/SetAnimatorAnimationSpeed.h"

#include "engine/World.h"

namespace sl {

void SetAnimatorAnimationSpeed::awake() {
    Animator* animator = _animator.get();
    if (!animator) {
        world().log().error("SetAnimatorAnimationSpeed on \"" + gameObject().name() +
                            "\": _animator is not set");
        return;
    }
    animator->play(_animationName, 0, 0);
    animator->setSpeed(_speed);
}

}  // namespace sl
