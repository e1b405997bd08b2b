/*
 * Declares a component whose animator, animation name and speed are reflected fields, all put to
 * use in awake().
 */
#pragma once

#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Starts a scenery animation at a chosen speed.
class SetAnimatorAnimationSpeed : public Behaviour {
public:
    static constexpr const char* kTypeName = "SetAnimatorAnimationSpeed";
    static void reflect(TypeBuilder<SetAnimatorAnimationSpeed>& t) {
        t.field("_animator", &SetAnimatorAnimationSpeed::_animator)
            .field("_animationName", &SetAnimatorAnimationSpeed::_animationName)
            .field("_speed", &SetAnimatorAnimationSpeed::_speed);
    }

    Ref<Animator> _animator;
    std::string _animationName;
    // Handed to the animator once, in awake(), so a later change here does not by itself alter the
    // running animation.
    float _speed = 1;

    void awake() override;
};

}  // namespace sl
