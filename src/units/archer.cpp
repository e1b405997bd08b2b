/*
 * Turns the phase of the attack animation into a bow arrow that comes and goes and a separate
 * arrow launched near the loop's end. updateShared() only decides, leaving its answers in the
 * private flags for finishSharedUpdate() to carry out in order. From there the shoot() coroutine
 * makes the arrow and raises addArrowForce, and lateUpdate() gives the push.
 */
#include "units/archer.h"

#include <cmath>

#include "engine/Rigidbody.h"
#include "engine/World.h"
#include "units/Arrow.h"
#include "units/Character.h"

namespace sl {

void archer::start() {
    animator = Ref<Animator>(gameObject().getComponentInChildren<Animator>());
}

// The archer's one frame, on the workers after its unit's (the two are one object's, listed
// together) or in order behind it.
Component::SharedUpdate archer::updateShared() {
    Animator* a = animator.get();
    if (!a)
        return SharedUpdate::Done;  // as update() would do: nothing
    const float time = a->normalizedTime();
    // Keeps the fraction of the running loop count: a time of 3.97 gives p = 0.97.
    const float p = time - std::floor(time);
    // shooting stays true for half a second, so further frames at 0.95 or above in that time start
    // no second shot.
    shotDue_ = a->getBool(Character::kAttacking) && p >= 0.95f && !shooting;
    const GameObject* held = animationArrow.get();
    arrowShown_ = p > 0.25f && p < 0.95f;
    arrowDue_ = held && held->activeSelf() != arrowShown_;
    return shotDue_ || arrowDue_ ? SharedUpdate::DoneFinishInOrder : SharedUpdate::Done;
}

void archer::finishSharedUpdate() {
    if (shotDue_) {
        shotDue_ = false;
        startCoroutine(shoot());
    }
    if (arrowDue_) {
        arrowDue_ = false;
        if (GameObject* held = animationArrow.get())
            held->setActive(arrowShown_);
    }
}

Task archer::shoot() {
    shooting = true;
    Transform* spawner = arrowSpawner.transform();
    if (const Template* tmpl = arrow.get(); tmpl && spawner) {
        GameObject* shot = world().instantiate(*tmpl, spawner->position(), spawner->rotation());
        newArrow = ObjectRef(shot);
        if (Arrow* a = shot ? shot->getComponent<Arrow>() : nullptr)
            a->arrowOwner = ObjectRef(&gameObject());
        addArrowForce = true;
    } else {
        world().log().error("archer \"" + gameObject().name() + "\" needs arrow and arrowSpawner");
    }
    co_await WaitForSeconds{0.5f};
    shooting = false;
}

void archer::lateUpdate() {
    if (!addArrowForce)
        return;
    Character* unit = gameObject().getComponent<Character>();
    GameObject* shot = newArrow.get();
    if (!unit || !shot || !arrowSpawner)
        return;  // tried again next frame
    const Vec3 own = transform().position();
    const GameObject* target = unit->currentTarget.get();
    const Vec3 aim = target ? target->transform().position() : unit->castleAttackPosition;
    shootingForce = math::distance(own, aim);
    // A level target 10 units away gives (0, 120, 550); height difference adds 45 per unit to the
    // upward part.
    const Vec3 local(0, shootingForce * 12 + (aim.y - own.y) * 45, shootingForce * 55);
    if (Rigidbody* body = shot->getComponent<Rigidbody>())
        body->addForce(transform().transformDirection(local));
    // Cleared even if the arrow has no Rigidbody, so the push isn't retried.
    addArrowForce = false;
}

}  // namespace sl
