/*
 * Runs one battle unit frame by frame. update() first carries out the order held in destination,
 * then reads a click for a selected unit, and on the server goes on to choose target, castle piece
 * and next order and to check for death. The choices go out as remote calls whose handlers write
 * destination, currentTarget, castle and castleAttackPosition, the state runOrder() acts on. A
 * clicked order outranks the others: while goingToClickedPos_ is true, serverDecisions() returns
 * before it can choose Fight, Siege or March, until RpcResumeAgent() clears the flag.
 */
#include "multiplayer/CharacterMultiplayer.h"

#include <charconv>
#include <limits>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/InputSystem.h"
#include "engine/PhysicsSystem.h"
#include "engine/Ray.h"
#include "engine/RaycastHit.h"
#include "engine/Slider.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "multiplayer/ArcherMultiplayer.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/CommandGuard.h"
#include "multiplayer/Mobile.h"
#include "multiplayer/MobileMultiplayer.h"
#include "net/NetworkManager.h"
#include "units/Castle.h"
#include "units/archer.h"

namespace sl {

namespace {

// Compared with a squared length, which spares the square root: 1e-10 stands for a speed of 1e-5.
constexpr float kRestingSpeedSquared = 1e-10f;
constexpr float kArcherPointStoppingDistance = 2;

// Searches depth first, a node's own components before its children, and the first match wins. The
// result points into the given data, so it is valid only as long as that data lives. A missing or
// non-array list is passed over.
const nlohmann::json* findUnitData(const nlohmann::json& node) {
    if (auto c = node.find("components"); c != node.end() && c->is_array()) {
        for (const nlohmann::json& component : *c) {
            if (component.value("type", "") == CharacterMultiplayer::kTypeName)
                return &component;
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const nlohmann::json& child : *children) {
            if (const nlohmann::json* found = findUnitData(child))
                return found;
        }
    }
    return nullptr;
}

// Both spellings of "no side" count, since the tag fields start as kUntagged, not as empty
// strings.
bool untagged(const std::string& tag) {
    return tag.empty() || tag == CharacterMultiplayer::kUntagged;
}

}  // namespace

void CharacterMultiplayer::reflect(TypeBuilder<CharacterMultiplayer>& t) {
    using C = CharacterMultiplayer;
    // "damage" and "lives" are also the keys statsOf() reads from a unit's data, so the two places
    // must agree.
    t.field("lives", &C::lives)
        .field("damage", &C::damage)
        .field("minAttackDistance", &C::minAttackDistance)
        .field("castleStoppingDistance", &C::castleStoppingDistance)
        .field("dieParticles", &C::dieParticles)
        .field("unitType", &C::unitType)
        .field("healthBarFill", &C::healthBarFill);
}

void CharacterMultiplayer::netReflect(NetClassBuilder<CharacterMultiplayer>& n) {
    using C = CharacterMultiplayer;
    n.var("clickedPosition", &C::clickedPosition_)
        .var("currentTargetPosition", &C::currentTargetPosition_)
        .var("goingToClickedPos", &C::goingToClickedPos_)
        .rpc("RpcSetClosestCastle", kRpcRpcSetClosestCastle, &C::RpcSetClosestCastle)
        .rpc("RpcSetCurrentTarget", kRpcRpcSetCurrentTarget, &C::RpcSetCurrentTarget)
        .rpc("RpcChangeDestination", kRpcRpcChangeDestination, &C::RpcChangeDestination)
        .rpc("RpcSetAnimation", kRpcRpcSetAnimation, &C::RpcSetAnimation)
        .rpc("RpcResumeAgent", kRpcRpcResumeAgent, &C::RpcResumeAgent)
        .command("CmdGoToClickedPosition", kCmdCmdGoToClickedPosition, &C::CmdGoToClickedPosition);
}

// Fills both outputs before searching, so they hold usable numbers even when the answer is false.
// Data that gives only lives 250 yields damage 10, lives 250 and true.
bool CharacterMultiplayer::statsOf(const Template& unit, float& damageOut, float& livesOut) {
    // A default-built unit supplies the fallback values, which keeps the member initialisers their
    // single source.
    const CharacterMultiplayer defaults;
    damageOut = defaults.damage;
    livesOut = defaults.lives;
    for (const nlohmann::json& root : unit.roots()) {
        if (const nlohmann::json* data = findUnitData(root)) {
            damageOut = data->value("damage", defaults.damage);
            livesOut = data->value("lives", defaults.lives);
            return true;
        }
    }
    return false;
}

// Each of the three setters pairs a variable with its own dirty bit; a wrong bit would mark a
// different variable as changed.
void CharacterMultiplayer::setClickedPosition(Vec3 value) {
    syncSet(clickedPosition_, value, kClickedPositionBit);
}

void CharacterMultiplayer::setCurrentTargetPosition(Vec3 value) {
    syncSet(currentTargetPosition_, value, kCurrentTargetPositionBit);
}

void CharacterMultiplayer::setGoingToClickedPos(bool value) {
    syncSet(goingToClickedPos_, value, kGoingToClickedPosBit);
}

// Finds the unit's parts by child name, "Healthbar" being looked up under "Health". A part that is
// not there leaves an empty reference, which the later code tests before use.
void CharacterMultiplayer::start() {
    animator = Ref<Animator>(gameObject().getComponentInChildren<Animator>(true));
    selected = false;
    setGoingToClickedPos(false);
    agent = Ref<NavAgent>(gameObject().getComponent<NavAgent>());
    Transform* holder = transform().find("Health");
    health = ObjectRef(holder ? &holder->gameObject() : nullptr);
    Transform* bar = holder ? holder->find("Healthbar") : nullptr;
    healthbar = ObjectRef(bar ? &bar->gameObject() : nullptr);
    Transform* marker = transform().find("selected object");
    selectedObject = ObjectRef(marker ? &marker->gameObject() : nullptr);
    if (marker)
        marker->gameObject().setActive(false);
    // The lives at this moment become the full length of the bar; update() then writes the current
    // lives against it, so 40 left of 100 shows as 40 percent.
    if (Slider* slider = bar ? bar->gameObject().getComponent<Slider>() : nullptr)
        slider->setMaxValue(lives);
    // Kept because goToClickedPosition() shortens an archer's distance and RpcResumeAgent() has to
    // put it back.
    if (NavAgent* a = agent.get())
        defaultStoppingDistance = a->stoppingDistance();
}

bool CharacterMultiplayer::attacking() const {
    const Animator* a = animator.get();
    return a && a->getBool(kAttacking);
}

// Turns about the vertical axis only: the point is taken at the unit's own height, so a higher or
// lower target does not tilt it.
void CharacterMultiplayer::face(Vec3 point) {
    const Vec3 own = transform().position();
    // A point straight above or below would leave no direction to look along.
    if (point.x == own.x && point.z == own.z)
        return;
    transform().lookAt(Vec3(point.x, own.y, point.z));
}

void CharacterMultiplayer::update() {
    World& w = world();
    const float dt = w.time().deltaTime;
    if (Camera* camera = Camera::main(w)) {
        // Twice the own position minus the camera's is the camera mirrored through the unit, so
        // the health display points away from the camera. With the unit at x 5 and the camera at x
        // 1, it looks towards x 9.
        if (Transform* holder = health.transform())
            holder->lookAt(2.0f * transform().position() - camera->transform().position());
    }
    if (GameObject* bar = healthbar.get()) {
        if (Slider* slider = bar->getComponent<Slider>())
            slider->setValueWithoutNotify(lives);
    }
    if (GameObject* marker = selectedObject.get()) {
        if (marker->activeSelf() != selected)
            marker->setActive(selected);
    }
    runOrder(dt);
    checkForClickedPosition();
    // Death comes last because it destroys this object, while the decisions before it still need
    // the unit.
    if (isServer()) {
        serverDecisions();
        serverDeath();
    }
}

void CharacterMultiplayer::runOrder(float dt) {
    NavAgent* a = agent.get();
    Animator* anim = animator.get();
    switch (destination) {
        case Fight: {
            GameObject* t = currentTarget.get();
            // A standing click order suspends the fight even if destination still says Fight.
            if (!t || goingToClickedPos_)
                return;
            if (a)
                a->setDestination(currentTargetPosition_);
            // Without an agent the reach is 0, so the unit strikes only when it stands exactly on
            // the target position.
            const float stop = a ? a->stoppingDistance() : 0;
            if (math::distance(currentTargetPosition_, transform().position()) <= stop) {
                face(t->transform().position());
                if (anim)
                    anim->setBool(kAttacking, true);
                // Damage is a rate per second: 10 at a frame time of 0.02 takes 0.2 lives. A
                // target without this component loses none here.
                if (CharacterMultiplayer* enemy = t->getComponent<CharacterMultiplayer>())
                    enemy->lives -= damage * dt;
            }
            return;
        }
        case March:
            // A siege leaves the agent stopped, so marching has to release it.
            if (a) {
                a->setDestination(castleAttackPosition);
                a->setStopped(false);
            }
            if (anim)
                anim->setBool(kAttacking, false);
            return;
        case ClickedPoint:
            if (a)
                a->setDestination(clickedPosition_);
            if (anim)
                anim->setBool(kAttacking, false);
            return;
        case Siege: {
            GameObject* piece = castle.get();
            Castle* c = piece ? piece->getComponent<Castle>() : nullptr;
            if (!c)
                return;
            // serverDecisions() uses the same sum to order the siege, so the two must change
            // together.
            if (math::distance(transform().position(), castleAttackPosition) <=
                castleStoppingDistance + c->size) {
                if (a)
                    a->setStopped(true);
                if (anim)
                    anim->setBool(kAttacking, true);
            }
            face(piece->transform().position());
            c->lives -= damage * dt;
            return;
        }
        default:
            return;
    }
}

// Turns a click into a move order for this unit. It runs for every selected unit, so one click can
// send several to the same point.
void CharacterMultiplayer::checkForClickedPosition() {
    if (!selected)
        return;
    World& w = world();
    const InputSystem& input = w.system<InputSystem>();
    const bool mobile = w.find("Mobile") != nullptr;
    const bool mobileMultiplayer = w.find(MobileMultiplayer::kObjectName) != nullptr;
    const bool primary = input.getMouseButtonDown(0);
    // The right button orders a move unless an object named "Mobile" exists. The left button does
    // so only when one of the two mobile objects is there and its move mode is on; with neither
    // object present a left click does nothing here.
    const bool passes = (input.getMouseButtonDown(1) && !mobile) ||
                        (primary && mobile && Mobile::selectionModeMove) ||
                        (primary && mobileMultiplayer && MobileMultiplayer::selectionModeMove);
    if (!passes)
        return;
    Camera* camera = Camera::main(w);
    if (!camera)
        return;
    RaycastHit hit;
    if (!w.system<PhysicsSystem>().raycast(camera->screenPointToRay(input.mousePosition()), hit))
        return;
    // A hit on an object with another tag gives no order.
    if (!hit.object || !hit.object->compareTag(CommandGuard::kBattleGroundTag))
        return;
    if (GameObject* marker = CharacterManagerMultiplayer::target.get()) {
        marker->transform().setPosition(hit.point);
        marker->setActive(true);
    }
    // Both ways end in goToClickedPosition() on the server; a client's point passes the check in
    // CmdGoToClickedPosition() first.
    if (isServer())
        goToClickedPosition(hit.point);
    else
        sendCommand(kCmdCmdGoToClickedPosition, hit.point);
}

// Must run on the server, as it changes replicated variables and sends remote calls.
void CharacterMultiplayer::goToClickedPosition(Vec3 position) {
    setGoingToClickedPos(true);
    setClickedPosition(position);
    sendRpc(kRpcRpcChangeDestination, ClickedPoint);
    // An archer stops near the point, not at its shooting range from it.
    if (gameObject().getComponent<archer>() || gameObject().getComponent<ArcherMultiplayer>()) {
        if (NavAgent* a = agent.get())
            a->setStoppingDistance(kArcherPointStoppingDistance);
    }
    if (attacking())
        sendRpc(kRpcRpcSetAnimation, "Attacking", false);
}

void CharacterMultiplayer::CmdGoToClickedPosition(Vec3 position) {
    // With a NaN coordinate the distance test for arrival in serverDecisions() would be false
    // every frame, so reaching the point could never end the order.
    if (!CommandGuard::finite(position)) {
        logRefusal(CommandGuard::refusalLine("CmdGoToClickedPosition", ownerConnection(),
                                             "position is not finite"));
        return;
    }
    goToClickedPosition(position);
}

// Refreshes the target and castle first, then picks the order from them: a click order still under
// way, then a fight within reach, then the siege, and otherwise the march.
void CharacterMultiplayer::serverDecisions() {
    World& w = world();
    const Vec3 own = transform().position();
    // Target search. Before its tags arrive a unit has no side, so it looks for nobody.
    if (!untagged(attackTag)) {
        float best = std::numeric_limits<float>::infinity();
        for (GameObject* enemy : w.findGameObjectsWithTag(attackTag)) {
            const float d = math::distance(enemy->transform().position(), own);
            // Starting from infinity, the first enemy at a finite distance is accepted; the
            // negated test also skips a NaN distance.
            if (!(d < best))
                continue;
            best = d;
            // An existing target is kept, even when another enemy comes nearer.
            if (!currentTarget)
                sendRpc(kRpcRpcSetCurrentTarget, NetId{NetworkManager::of(w).netIdOf(enemy)});
        }
    }
    GameObject* t = currentTarget.get();
    // This is the position runOrder() walks to on each device. It keeps its last value once the
    // target is gone.
    if (t)
        setCurrentTargetPosition(t->transform().position());
    // Castle search.
    if (!castle && !untagged(attackCastleTag)) {
        float best = std::numeric_limits<float>::infinity();
        GameObject* nearest = nullptr;
        for (GameObject* piece : w.findGameObjectsWithTag(attackCastleTag)) {
            const float d = math::distance(piece->transform().position(), own);
            if (d < best) {
                best = d;
                nearest = piece;
            }
        }
        if (nearest) {
            // Set here at once, so the search and a possible error line about the name are not
            // repeated next frame.
            castle = ObjectRef(nearest);
            const std::string& name = nearest->name();
            std::int32_t id = 0;
            const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
            // The whole name must be a number, because RpcSetClosestCastle() finds the piece by
            // it: "12" passes, while "12a" stops at the letter and is logged.
            if (ec != std::errc() || end != name.data() + name.size())
                w.log().error("castle piece \"" + name + "\" is not named by a number");
            else
                sendRpc(kRpcRpcSetClosestCastle, nearest->transform().position(), id);
        }
    }
    // Orders.
    NavAgent* a = agent.get();
    const float stop = a ? a->stoppingDistance() : 0;
    if (goingToClickedPos_) {
        // An archer with stopping distance 2 has arrived when nearer than 3. Leaving selection
        // mode counts as arrival too.
        const bool arrived = math::distance(own, clickedPosition_) < stop + 1 ||
                             !CharacterManagerMultiplayer::selectionMode;
        const Vec3 v = a ? a->velocity() : Vec3(0.0f);
        // Arrival alone is not enough: the unit must also have come to rest, so one that is still
        // moving finishes its walk.
        if (arrived && v.x * v.x + v.y * v.y + v.z * v.z < kRestingSpeedSquared)
            sendRpc(kRpcRpcResumeAgent);
        return;
    }
    // True means the castle is the goal. Only an enemy within reach clears it, and not for a unit
    // already in its siege. With the default 30, an enemy at 29 draws the unit into a fight and
    // one at 30 does not.
    bool siege = true;
    if (t) {
        const float d = math::distance(t->transform().position(), own);
        if (d < minAttackDistance && destination != Siege) {
            siege = false;
            if (destination != Fight)
                sendRpc(kRpcRpcChangeDestination, Fight);
            // The enemy is near enough to chase but not to strike, so the attack animation must
            // not play while walking.
            if (d > stop && attacking())
                sendRpc(kRpcRpcSetAnimation, "Attacking", false);
        }
    }
    if (!siege)
        return;
    GameObject* piece = castle.get();
    const Castle* c = piece ? piece->getComponent<Castle>() : nullptr;
    // With castleStoppingDistance 2 and a castle size of 5, the siege begins at distance 7.
    // Without a castle the unit marches. The calls go out only when the order changes, not every
    // frame.
    if (c && math::distance(own, castleAttackPosition) <= castleStoppingDistance + c->size) {
        if (destination != Siege)
            sendRpc(kRpcRpcChangeDestination, Siege);
    } else if (destination != March) {
        sendRpc(kRpcRpcChangeDestination, March);
    }
}

void CharacterMultiplayer::serverDeath() {
    // Any value below 1 is death, so a unit with 0.5 lives left dies and one with exactly 1 lives
    // on.
    if (!(lives < 1))
        return;
    World& w = world();
    if (dieParticles)
        NetworkManager::of(w).spawn(dieParticles.path, transform().position() + Vec3(0, 2, 0),
                                    transform().rotation());
    const std::string tag = gameObject().tag();
    for (CharacterManagerMultiplayer* manager :
         w.findObjectsOfType<CharacterManagerMultiplayer>()) {
        // Managers without an active "Camera" child are not told of the kill. This has to happen
        // before the unit is destroyed.
        Transform* camera = manager->transform().find("Camera");
        if (camera && camera->gameObject().activeSelf())
            manager->enemyUnitKilled(tag, unitType);
    }
    // The server's destruction removes the copies on every client.
    w.destroy(gameObject());
}

// Works out the opposing side from the unit's own tag. A unit with neither player tag still stores
// the attack position but gets no castle from this call.
void CharacterMultiplayer::RpcSetClosestCastle(Vec3 attackPosition, int castleId) {
    castleAttackPosition = attackPosition;
    const char* side = gameObject().compareTag(CharacterManagerMultiplayer::kPlayer1Unit)
                           ? CharacterManagerMultiplayer::kPlayer2Castle
                       : gameObject().compareTag(CharacterManagerMultiplayer::kPlayer2Unit)
                           ? CharacterManagerMultiplayer::kPlayer1Castle
                           : nullptr;
    if (!side)
        return;
    // Names are compared as text, so they must be written without leading zeros: the server reads
    // "07" as 7, but "7" does not match it here. If two pieces share a name, the last one found is
    // used.
    const std::string name = std::to_string(castleId);
    for (GameObject* piece : world().findGameObjectsWithTag(side)) {
        if (piece->name() == name)
            castle = ObjectRef(piece);
    }
}

void CharacterMultiplayer::RpcSetCurrentTarget(NetId netID) {
    // An id with no object on this device leaves the former target in place.
    if (GameObject* target = NetworkManager::of(world()).findObject(netID.value))
        currentTarget = ObjectRef(target);
}

void CharacterMultiplayer::RpcChangeDestination(int newDestination) {
    // None is ignored, so this call cannot cancel an order, but the agent is released either way.
    if (newDestination != None)
        destination = newDestination;
    if (NavAgent* a = agent.get())
        a->setStopped(false);
}

void CharacterMultiplayer::RpcSetAnimation(std::string animation, bool state) {
    if (animation.empty())
        return;
    if (Animator* a = animator.get())
        a->setBool(animation, state);
}

void CharacterMultiplayer::RpcResumeAgent() {
    // The server goes through the setter so that the change is replicated; a client only updates
    // its own copy. destination stays at ClickedPoint until serverDecisions() picks the next
    // order.
    if (isServer())
        setGoingToClickedPos(false);
    else
        goingToClickedPos_ = false;
    if (NavAgent* a = agent.get()) {
        a->setStoppingDistance(defaultStoppingDistance);
        a->setStopped(false);
    }
}

}  // namespace sl
