#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Task.h"
#include "engine/TemplateRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Shoots an arrow at the end of each loop of the archer's attack animation. The arrows are for
// show; the archer's Character deals the damage.
class archer : public Behaviour {
public:
    static constexpr const char* kTypeName = "archer";
    static void reflect(TypeBuilder<archer>& t) {
        t.field("arrow", &archer::arrow)
            .field("arrowSpawner", &archer::arrowSpawner)
            .field("animationArrow", &archer::animationArrow);
    }

    TemplateRef arrow;
    ObjectRef arrowSpawner;    // where arrows appear, with their starting rotation
    ObjectRef animationArrow;  // the arrow drawn on the bow
    bool shooting = false;
    bool addArrowForce = false;
    ObjectRef newArrow;
    float shootingForce = 0;
    Ref<Animator> animator;

    Task shoot();

    void start() override;
    // The frame's look at the animation, on the workers after the unit's own step or in order
    // behind it; a shot and the bow's arrow shown or hidden are the finish.
    SharedUpdate updateShared() override;
    void finishSharedUpdate() override;
    // Runs after every update of the frame, so the arrow made this frame gets its push.
    void lateUpdate() override;

private:
    bool shotDue_ = false;
    bool arrowDue_ = false;  // the bow's arrow is to be shown or hidden
    bool arrowShown_ = false;
};

}  // namespace sl
