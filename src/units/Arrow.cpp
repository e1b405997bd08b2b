/*
 * Limits how long a shot arrow exists and settles what a touch does: a unit other than its owner
 * holds it, the ground removes it.
 */
#include "units/Arrow.h"

#include "engine/Collider.h"
#include "engine/Rigidbody.h"
#include "engine/World.h"

namespace sl {

namespace {
constexpr float kArrowLifetime = 5;
}

void Arrow::start() {
    world().destroy(gameObject(), kArrowLifetime);
}

void Arrow::onTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    if ((hit.compareTag("Enemy") || hit.compareTag("Knight")) && &hit != arrowOwner.get()) {
        if (Rigidbody* body = gameObject().getComponent<Rigidbody>()) {
            // Stopped and made kinematic first, so physics does not pull it off the unit.
            body->velocity = Vec3(0.0f);
            body->isKinematic = true;
        }
        transform().setParent(&hit.transform(), true);
    } else if (hit.compareTag("Battle ground")) {
        world().destroy(gameObject());
    }
}

}  // namespace sl
