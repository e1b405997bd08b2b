/*
 * Runs an archer's shots from the cycle of its attack animation. Near the end of a loop update
 * starts shoot, which sends a command; CmdShoot spawns the arrow on the server and an rpc passes
 * it on to the other devices. lateUpdate pushes newArrow once both the addArrowForce flag and the
 * arrow are there.
 */
#include "multiplayer/ArcherMultiplayer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "multiplayer/CharacterMultiplayer.h"
#include "net/NetworkManager.h"
#include "units/Arrow.h"

namespace sl {

void ArcherMultiplayer::reflect(TypeBuilder<ArcherMultiplayer>& t) {
    t.field("arrow", &ArcherMultiplayer::arrow)
        .field("arrowSpawner", &ArcherMultiplayer::arrowSpawner)
        .field("animationArrow", &ArcherMultiplayer::animationArrow);
}

void ArcherMultiplayer::netReflect(NetClassBuilder<ArcherMultiplayer>& n) {
    n.command("CmdShoot", kCmdCmdShoot, &ArcherMultiplayer::CmdShoot)
        .rpc("RpcAssignArrow", kRpcRpcAssignArrow, &ArcherMultiplayer::RpcAssignArrow);
}

Vec3 ArcherMultiplayer::localForce(Vec3 archer, Vec3 aim) {
    // Lift and forward push grow with distance, and a higher aim adds lift: from (0, 0, 0) to (0,
    // 3, 4) the distance is 5, which gives (0, 195, 275).
    const float d = math::distance(archer, aim);
    return Vec3(0, 12 * d + 45 * (aim.y - archer.y), 55 * d);
}

void ArcherMultiplayer::start() {
    animator = Ref<Animator>(gameObject().getComponentInChildren<Animator>(true));
}

void ArcherMultiplayer::update() {
    Animator* a = animator.get();
    if (!a)
        return;
    const float time = a->normalizedTime();
    // normalizedTime counts finished loops too, so the fraction is the place within the current
    // one: 3.96 gives 0.96, past the 0.95 mark for a shot.
    const float t = time - std::floor(time);
    if (a->getBool(CharacterMultiplayer::kAttacking) && t >= 0.95f && !shooting)
        startCoroutine(shoot());
    if (GameObject* held = animationArrow.get()) {
        const bool shown = t > 0.25f && t < 0.95f;
        if (held->activeSelf() != shown)
            held->setActive(shown);
    }
}

Task ArcherMultiplayer::shoot() {
    shooting = true;
    const Transform* spawner = arrowSpawner.transform();
    // The host shoots for every archer; a client only for its own, since the layer would refuse
    // the others' anyway. Each copy still pushes the arrow it is told about.
    if (isServer() || hasAuthority())
        sendCommand(kCmdCmdShoot, spawner ? spawner->rotation() : transform().rotation());
    addArrowForce = true;
    // While shooting stays set, the remaining frames of this loop above 0.95 start no second shot.
    co_await WaitForSeconds{0.5f};
    shooting = false;
}

void ArcherMultiplayer::CmdShoot(Quat rotation) {
    const Template* tmpl = arrow.get();
    const Transform* spawner = arrowSpawner.transform();
    if (!tmpl || !spawner) {
        world().log().error("ArcherMultiplayer \"" + gameObject().name() +
                            "\" needs arrow and arrowSpawner");
        return;
    }
    // The rotation arrives over the network; a NaN or infinite part would end up in the new
    // arrow's transform, so the spawner's rotation replaces it.
    if (!std::isfinite(rotation.w) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
        !std::isfinite(rotation.z))
        rotation = spawner->rotation();
    GameObject* shot = NetworkManager::of(world()).spawn(arrow.path, spawner->position(), rotation);
    if (!shot)
        return;
    if (Arrow* a = shot->getComponent<Arrow>())
        a->arrowOwner = ObjectRef(&gameObject());
    newArrow = ObjectRef(shot);
    sendRpc(kRpcRpcAssignArrow, shot);
}

void ArcherMultiplayer::RpcAssignArrow(GameObject* arrowObject) {
    newArrow = ObjectRef(arrowObject);
}

void ArcherMultiplayer::lateUpdate() {
    if (!addArrowForce)
        return;
    GameObject* shot = newArrow.get();
    if (!shot || !arrowSpawner)
        return;  // tried again next frame
    const CharacterMultiplayer* unit = gameObject().getComponent<CharacterMultiplayer>();
    const GameObject* target = unit ? unit->currentTarget.get() : nullptr;
    // Without a live target the aim is the castle point held by the unit.
    const Vec3 aim =
        target ? target->transform().position() : (unit ? unit->castleAttackPosition : Vec3(0.0f));
    const Vec3 own = transform().position();
    shootingForce = math::distance(own, aim);
    // localForce is in the archer's own axes and addForce gets the push turned into world axes.
    if (Rigidbody* body = shot->getComponent<Rigidbody>())
        body->addForce(transform().transformDirection(localForce(own, aim)));
    addArrowForce = false;
}

}  // namespace sl
