/*
 * Runs one unit from creation to death: it fights, defends, digs gold or summons, and _action
 * points to the step it takes each frame. Orders arrive as GameModel events, and both they and the
 * steps switch _action. A frame has two halves: updateShared runs the step, perhaps on a worker
 * thread, and leaves effects on others in fields such as blowTarget_ and healthDue_;
 * finishSharedUpdate then carries these out in update order. start() has to come before both,
 * since it subscribes to the orders, sets the first step and finds the unit's parts.
 */
#include "units/Character.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/World.h"
#include "model/HUDFPSShared.h"
#include "presentation/EnemyCastleVisuals.h"
#include "presentation/GameSounds.h"
#include "presentation/PlayerCastleVisuals.h"
#include "units/Castle.h"
#include "units/GoldResource.h"
#include "units/ResourceBucketVisuals.h"
#include "units/TargetSearchSystem.h"

namespace sl {

namespace {

// Added to the unit's default stopping distance by an attack order. A unit that falls back to the
// default of 2.5 therefore strikes from 4.5.
constexpr float kAttackStoppingExtra = 2;
constexpr float kSmallestStoppingDistance = 0.1f;
constexpr float kDefaultStoppingDistance = 2.5f;

const Color kEnemyHealthColor{1, 0, 0, 1};
const Color kPlayerHealthColor{0, 1, 1, 1};

}  // namespace

void Character::reflect(TypeBuilder<Character>& t) {
    t.field("UnitType", &Character::UnitType)
        .field("lives", &Character::lives)
        .field("damage", &Character::damage)
        .field("minAttackDistance", &Character::minAttackDistance)
        .field("dieParticles", &Character::dieParticles)
        .field("wizard", &Character::wizard)
        .field("spawnEffect", &Character::spawnEffect)
        .field("skeleton", &Character::skeleton)
        .field("skeletonAmount", &Character::skeletonAmount)
        .field("newSkeletonsWaitTime", &Character::newSkeletonsWaitTime)
        .field("agent", &Character::agent)
        .field("_goldCollector", &Character::_goldCollector)
        .field("_resourceBucket", &Character::_resourceBucket)
        .field("_enemyMaterial", &Character::_enemyMaterial)
        .field("_renderers", &Character::_renderers)
        .field("_isEnemy", &Character::_isEnemy)
        .field("_goldMiningSounds", &Character::_goldMiningSounds)
        .field("_skeletonSpawnPos", &Character::_skeletonSpawnPos)
        .field("_useEnemyMaterials", &Character::_useEnemyMaterials)
        .field("castleStoppingDistance", &Character::castleStoppingDistance)
        .field("addGold", &Character::addGold)
        .field("attackTag", &Character::attackTag)
        .field("attackCastleTag", &Character::attackCastleTag)
        .field("castle", &Character::castle)
        .field("targetPosition", &Character::targetPosition);
    t.op("SetIsEnemy", &Character::SetIsEnemy)
        .op("DelayedAttackStart", &Character::DelayedAttackStart)
        .op("OnAttackStart", &Character::OnAttackStart)
        .op("OnDefenseStart", &Character::OnDefenseStart)
        .op("RecieveCommandAttack", &Character::RecieveCommandAttack)
        .op("RecieveCommandDefense", &Character::RecieveCommandDefense)
        .op("RecieveCommandIdle", &Character::RecieveCommandIdle)
        .op("OnSwordAttackSound", &Character::OnSwordAttackSound)
        .op("OnGoldMinerAttack", &Character::OnGoldMinerAttack);
}

// The pair is ordered: Archer against Cavalry gives 0.5, Cavalry against Archer gives 2. A pair
// that is not in the table gives 1, so a new unit type fights at plain damage until a rule is
// added.
float Character::damageMultiplier(UnitTypes attacker, UnitTypes target) {
    struct Rule {
        UnitTypes attacker;
        UnitTypes target;
        float multiplier;
    };
    // BotAlien is deliberately not Bot here.
    static constexpr Rule kRules[] = {
        {UnitTypes::Archer, UnitTypes::Bot, 2},     {UnitTypes::Archer, UnitTypes::Cavalry, 0.5f},
        {UnitTypes::Cavalry, UnitTypes::Archer, 2}, {UnitTypes::ShieldKnight, UnitTypes::Bot, 2},
        {UnitTypes::Skeleton, UnitTypes::Bot, 6},
    };
    for (const Rule& r : kRules) {
        if (r.attacker == attacker && r.target == target)
            return r.multiplier;
    }
    return 1;
}

// ---- Side and producers ------------------------------------------------------------------------

void Character::SetIsEnemy() {
    // Call it before start() if the unit is to follow the opponent's orders and wear the enemy
    // material: start() reads _isEnemy once for both. Target lists and the health bar's colour
    // read the flag afresh.
    _isEnemy = true;
    attackCastleTag = "Player Castle";
    // Templates are tagged as player units; arrows and unit counts tell the sides by tag.
    gameObject().setTag(ENEMY);
}

void Character::SetResourceGatePosition(Transform* position) {
    _targetResourceGatePosition = ObjectRef(position);
}

// Has to come before start() for a collector to begin mining, because start() tests the flag at
// its end. An attackCastleTag that is already set is kept.
void Character::JoinCastleBattle() {
    castleBattle_ = true;
    if (attackCastleTag.empty())
        attackCastleTag = _isEnemy ? "Player Castle" : "Enemy Castle";
}

void Character::startMiningIfCollector() {
    // No order comes with a new unit: a fighter stands idle at the gate until its side's next
    // command; a collector starts the mining cycle, which turns it soldier when there is nothing
    // to dig.
    if (_goldCollector)
        StartActionRunToResources();
}

// The three event getters go by the side noted in start(), not by _isEnemy. If the side changes
// later, onDisable still unsubscribes from the events that were subscribed to.
GameEvent& Character::attackEvent() const {
    return subscribedAsEnemy_ ? GameModel::OnOpponentAttackStart : GameModel::OnPlayerAttackStart;
}

GameEvent& Character::defenseEvent() const {
    return subscribedAsEnemy_ ? GameModel::OnOpponentDefenseStart : GameModel::OnPlayerDefenseStart;
}

GameEvent& Character::idleEvent() const {
    return subscribedAsEnemy_ ? GameModel::OnOpponentIdleStart : GameModel::OnPlayerIdleStart;
}

// Returns a pointer into GameModel's own list, not a copy. Null means that the lists do not exist
// yet; the callers then leave currentTarget as it was.
GameModel::TroopList* Character::opponentsList() {
    auto& list = _isEnemy ? GameModel::PlayerAllUnits() : GameModel::EnemyAllUnits();
    if (!list) {
        world().log().error("\"" + gameObject().name() +
                            "\" scans for enemies before GameModel::InitGame");
        return nullptr;
    }
    return &*list;
}

// Keeps raw pointers to the parts below this unit's transform until partsVersion() changes or held
// is cleared. A part that exists but lies elsewhere is stored as null, so a null here means "go
// through the Ref", not "there is none". Whoever assigns agent, animators, dustEffect or health
// must clear held, or the old pointers stay in use.
const Character::Parts& Character::parts() const {
    Transform& self = transform();
    const std::uint32_t version = self.partsVersion();
    if (parts_.held && parts_.version == version)
        return parts_;
    const auto own = [&self](Transform* t) { return t && t->isChildOf(self); };
    NavAgent* a = agent.get();
    parts_.agent = a && own(&a->transform()) ? a : nullptr;
    Animator* first = animators.empty() ? nullptr : animators.front().get();
    parts_.firstAnimator = first && own(&first->transform()) ? first : nullptr;
    ParticleSystem* dust = dustEffect.get();
    parts_.dust = dust && own(&dust->transform()) ? dust : nullptr;
    Transform* bar = health.transform();
    parts_.health = own(bar) ? bar : nullptr;
    parts_.version = version;
    parts_.held = true;
    return parts_;
}

// Tries the cached part, then the reflected reference, then a component on the unit itself. A
// component found last is stored in agent, and the cache is dropped so that parts() picks it up.
// The result can still be null, which callers test.
NavAgent* Character::navAgent() {
    if (NavAgent* held = parts().agent)
        return held;
    if (NavAgent* found = agent.get())
        return found;
    agent = Ref<NavAgent>(gameObject().getComponent<NavAgent>());
    parts_.held = false;
    return agent.get();
}

Animator* Character::firstAnimator() const {
    if (Animator* held = parts().firstAnimator)
        return held;
    return animators.empty() ? nullptr : animators.front().get();
}

// A target that is gone counts as infinitely far away. Comparisons then need no case of their own:
// in findCastleTarget a standing castle piece beats a missing unit.
float Character::distanceTo(const ObjectRef& other) const {
    const GameObject* o = other.get();
    return o ? math::distance(o->transform().position(), transform().position())
             : std::numeric_limits<float>::infinity();
}

// Switches the whole dust object on or off, whereas applyDustChange plays or stops the particle
// system on it.
void Character::setDustActive(bool active) {
    const Parts& held = parts();
    if (ParticleSystem* dust = held.dust ? held.dust : dustEffect.get())
        dust->gameObject().setActive(active);
}

// ---- Creation
// ------------------------------------------------------------------------------------

void Character::start() {
    // Must be set before the subscriptions, because attackEvent() and its siblings choose their
    // event by it.
    subscribedAsEnemy_ = _isEnemy;
    attackEvent().subscribe(*this, &Character::RecieveCommandAttack);
    defenseEvent().subscribe(*this, &Character::RecieveCommandDefense);
    idleEvent().subscribe(*this, &Character::RecieveCommandIdle);
    subscribed_ = true;

    // Set ahead of the early returns below: updateShared calls through _action without a null
    // test, also for a unit whose setup failed.
    _action = &Character::ActionNoAction;

    if (_isEnemy && _useEnemyMaterials) {
        for (const Ref<MeshRenderer>& r : _renderers) {
            if (MeshRenderer* renderer = r.get())
                renderer->setMaterial(_enemyMaterial);
        }
    }

    selected = false;
    goingToClickedPos = false;
    castleStoppingDistance *= 3;

    animators.clear();
    // Forgets the last attacking flag, so that the next SetIsAttacking writes to the newly
    // collected animators even if the value is the same.
    attackingKnown_ = false;
    parts_.held = false;
    for (Animator* a : gameObject().getComponentsInChildren<Animator>())
        animators.emplace_back(a);
    NavAgent* nav = navAgent();
    const std::string& name = gameObject().name();
    if (!nav || animators.empty()) {
        world().log().error("unit \"" + name + "\" needs a NavAgent and an Animator");
        return;
    }

    // A distance of 0.05 becomes 2.5, while 0.1 or more is kept. The result is remembered as the
    // base from which attack orders work out their own distance.
    if (nav->stoppingDistance() < kSmallestStoppingDistance)
        nav->setStoppingDistance(kDefaultStoppingDistance);
    defaultStoppingDistance = nav->stoppingDistance();

    Transform* healthT = transform().find("Health");
    Transform* barT = healthT ? healthT->find("Healthbar") : nullptr;
    Transform* selectedT = transform().find("selected object");
    Slider* slider = barT ? barT->gameObject().getComponent<Slider>() : nullptr;
    if (!healthT || !barT || !selectedT || !slider) {
        world().log().error("unit \"" + name +
                            "\" needs children \"Health\", \"Health/Healthbar\" with a Slider and "
                            "\"selected object\"");
        return;
    }
    health = ObjectRef(healthT);
    healthbar = ObjectRef(barT);
    selectedObject = ObjectRef(selectedT);
    healthT->gameObject().setActive(false);
    selectedT->gameObject().setActive(false);
    // The lives at this moment are the full bar. refreshHealthDisplay compares against startLives
    // and leaves the bar hidden until they differ.
    slider->setMaxValue(lives);
    startLives = lives;

    if (Transform* dust = transform().find("dust"))
        dustEffect = Ref<ParticleSystem>(dust->gameObject().getComponent<ParticleSystem>());
    // navAgent() above has already filled the cache, before health and dustEffect were assigned.
    parts_.held = false;  // found anew

    // Taken only after the checks above have passed; decidesOnItsOwn keeps a unit without it out
    // of the shared pass.
    search_ = &world().system<TargetSearchSystem>();
    if (wizard)
        startCoroutine(spawnSkeletons());

    SetIsAttacking(false);
    PlayAnimation(IDLE);
    setDustActive(false);

    if (castleBattle_)
        startMiningIfCollector();
}

// The flag makes a repeated call harmless and covers a unit that is disabled before start() has
// subscribed it.
void Character::onDisable() {
    if (!subscribed_)
        return;
    subscribed_ = false;
    attackEvent().unsubscribe(*this, &Character::RecieveCommandAttack);
    defenseEvent().unsubscribe(*this, &Character::RecieveCommandDefense);
    idleEvent().unsubscribe(*this, &Character::RecieveCommandIdle);
}

// ---- Commands --------------------------------------------------------------------------------

void Character::DelayedAttackStart() {
    // start() sets the idle step and plays IDLE, so an attack order carried out before it would be
    // overwritten; this one comes after a delay of 0.1. The method is named by a string, so the
    // compiler does not notice a rename.
    invoke("OnAttackStart", 0.1f);
}

void Character::OnAttackStart() {
    // An attack order ends the mining cycle for good; the unit stays a collector.
    listAsCollector(false);
    _action = &Character::ActionAttack;
    // Worked out from the default and not from the current value, so repeated orders do not add
    // up: 2.5 gives 4.5 each time.
    if (NavAgent* nav = navAgent())
        nav->setStoppingDistance(defaultStoppingDistance + kAttackStoppingExtra);
    setDustActive(true);
    PlayAnimation(RUNNING);
    SetIsAttacking(false);
}

// Picks a spot around the defence point of the unit's own castle and runs there. Without such a
// point the order is dropped, and the unit goes on with its present step.
void Character::OnDefenseStart() {
    Transform* marker = nullptr;
    if (_isEnemy) {
        if (EnemyCastleVisuals* v = EnemyCastleVisuals::Instance.get())
            marker = v->DefensePosOpponent.transform();
    } else if (PlayerCastleVisuals* v = PlayerCastleVisuals::Instance.get()) {
        marker = v->DefensePosPlayer.transform();
    }
    if (!marker) {
        world().log().error("\"" + gameObject().name() +
                            "\" cannot defend: no defence point of its castle in the scene");
        return;
    }
    const Vec3 m = marker->position();
    Random& random = world().random();
    // The two draws are separate statements, which fixes their order; a seeded world repeats a run
    // only while the number and order of draws stay the same. The spot lies within half of
    // defenseRange of the marker on each axis: with a range of 10, a draw of 0.25 gives 5 - 2.5,
    // an offset of +2.5.
    const float r1 = random.value();
    const float r2 = random.value();
    defensePos.x = m.x + (defenseRange * 0.5f - r1 * defenseRange);
    defensePos.z = m.z + (defenseRange * 0.5f - r2 * defenseRange);
    defensePos.y = m.y;
    SetIsAttacking(false);
    // The agent may have been stopped by an idle order, by digging or at an earlier defence point.
    if (NavAgent* nav = navAgent())
        nav->setStopped(false);
    _action = &Character::ActionRunToDefense;
}

void Character::RecieveCommandAttack() {
    OnAttackStart();
    // An order to attack sets off a unit that stood at its defence point (its agent stopped
    // there): otherwise it would stand running on the spot until an enemy came within reach.
    // A summoning wizard walks on once it is done.
    if (NavAgent* nav = navAgent(); nav && !wizardSpawns)
        nav->setStopped(false);
}

// A collector goes on mining. It takes up its side's tactic later, when
// ResourceGathererBecomeSoldier clears _goldCollector.
void Character::RecieveCommandDefense() {
    if (!_goldCollector)
        OnDefenseStart();
}

// Leaves _action alone: the step keeps running and scanning, and a chase that comes within
// minAttackDistance sets the agent going again.
void Character::RecieveCommandIdle() {
    SetIsAttacking(false);
    PlayAnimation(IDLE);
    if (NavAgent* nav = navAgent())
        nav->setStopped(true);
}

void Character::PlayAnimation(std::string_view name) {
    for (const Ref<Animator>& a : animators) {
        if (Animator* animator = a.get())
            animator->play(name, 0, 0);
    }
}

void Character::SetIsAttacking(bool value) {
    // Only this unit sets the flag on its animators: said again, it changes nothing.
    if (attackingKnown_ && attacking_ == value)
        return;
    attackingKnown_ = true;
    attacking_ = value;
    for (const Ref<Animator>& a : animators) {
        if (Animator* animator = a.get())
            animator->setBool(kAttacking, value);
    }
}

void Character::OnSwordAttackSound() {
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlaySwordSounds(transform().position());
}

void Character::OnGoldMinerAttack() {
    if (SoundsGroup* sounds = _goldMiningSounds.get())
        sounds->PlayRandomSound();
}

// ---- Per frame
// -----------------------------------------------------------------------------------

Character::DustChange Character::dustChange() const {
    // Only decides and changes nothing, so it may run on a worker. updateShared asks it whether a
    // finish is needed, and finishSharedUpdate asks again before acting. A unit without an
    // animator counts as not attacking, so its dust plays.
    const Parts& held = parts();
    const ParticleSystem* dust = held.dust ? held.dust : dustEffect.get();
    if (!dust)
        return DustChange::None;
    const Animator* first = firstAnimator();
    const bool attacking = first && (attackingKnown_ ? attacking_ : first->getBool(kAttacking));
    if (!attacking && !dust->isPlaying())
        return DustChange::Play;
    if (dust->isPlaying() && attacking)
        return DustChange::Stop;
    return DustChange::None;
}

// Expects a fresh result of dustChange(), which returns Play or Stop only when there is a dust
// system; that is why dust is not tested for null here.
void Character::applyDustChange(DustChange change) {
    if (change == DustChange::None)
        return;
    const Parts& held = parts();
    ParticleSystem* dust = held.dust ? held.dust : dustEffect.get();
    if (change == DustChange::Play)
        dust->play();
    else
        dust->stop();
}

// The unit's one frame. The step is decided here: on the world's workers while it shares the
// pass (on the calling thread alone when it has one worker), where the step touches only the
// unit's own parts and leaves what touches others (a blow, a new target's look-up, the bar, an
// attack order, the dust, debug lines) for the finish, which runs in update order. A frame that
// cannot be decided so (a death, a castle, mining, an order being carried out, a scan not ready)
// is asked for again in order, where the same step does it all.
Character::SharedUpdate Character::updateShared() {
    const bool shared = world().inSharedPass();
    if (!shared && parts_.held) {
        // Both are read further on, each a wait for memory: asked for together, the waits overlap.
        __builtin_prefetch(parts_.agent);
        __builtin_prefetch(parts_.dust);
    }
    // Must come before the fields below are reset and the step is run: once a step has begun on a
    // worker, it cannot be handed back to the ordered pass.
    if (shared && !decidesOnItsOwn())
        return SharedUpdate::InOrder;
    // What the step leaves for the finish starts out empty, or a blow from an earlier frame could
    // be dealt again.
    blowTarget_ = nullptr;
    chaseInOrder_ = healthDue_ = attackDue_ = false;
    debugLine_ = nullptr;
    // Tells the finish that this frame ran in order, the one case in which it lets the unit die.
    inOrder_ = !shared;
    (this->*_action)();
    // The shared scan's answer is good for this one step; kept longer, it would stand in for the
    // next real scan.
    scanned_ = false;
    // An ordered frame always gets its finish, since that is where deaths are handled. A shared
    // one needs it only if something is pending: a unit standing idle with its dust as it should
    // be is simply Done, while one that landed a blow is not.
    const bool finish = inOrder_ || blowTarget_ || chaseInOrder_ || healthDue_ || attackDue_ ||
                        debugLine_ || dustChange() != DustChange::None;
    return finish ? SharedUpdate::DoneFinishInOrder : SharedUpdate::Done;
}

// Tells whether the step can run on a worker without touching other units, and makes its target
// scan in advance if one is due. Written as !(lives >= 1), the test also turns away a lives value
// that is not a number.
bool Character::decidesOnItsOwn() {
    if (dead_ || !(lives >= 1) || !search_)
        return false;
    // Only parts of its own: another unit may be at its own ones on another thread.
    const Parts& held = parts();
    // A missing animator, dust system or health bar is no obstacle, but one that exists outside
    // the unit's own hierarchy is. The agent must be there and be its own.
    if (!held.agent || (!held.firstAnimator && !animators.empty()) ||
        (!held.dust && dustEffect.get()) || (!held.health && health.get()))
        return false;
    const bool attack = _action == &Character::ActionAttack;
    const bool defence = _action == &Character::ActionDefenseIdle;
    // The running, mining and carrying steps always go in order, and so does attacking in a castle
    // battle, where the step takes lives from a castle piece directly.
    if ((!attack && !defence && _action != &Character::ActionNoAction) || (attack && castleBattle_))
        return false;
    // This must stay the same test that ActionAttack and ActionDefenseIdle make after adding
    // deltaTime. With _aiRefresh at 0.5, a timer of 0.49 and a frame of 0.02 make 0.51, so a scan
    // is due. If the two disagreed, the step would start an ordinary scan on a worker.
    if (!(attack || defence) || !(_aiTimer + world().time().deltaTime > _aiRefresh))
        return true;
    const auto& opponents = _isEnemy ? GameModel::PlayerAllUnits() : GameModel::EnemyAllUnits();
    if (!opponents)
        return false;  // the error line is the ordered frame's
    // The scan reads nothing that the step before it changes, so it is made first: without an
    // answer the whole frame is left to the ordered pass.
    if (attack) {
        const std::optional<ObjectRef> found =
            search_->sharedAttackScan(*opponents, transform().position(), currentTarget);
        if (!found)
            return false;
        scanTarget_ = *found;
        scanNear_ = false;
    } else {
        const std::optional<TargetSearchSystem::DefenceScan> found =
            search_->sharedDefenceScan(*opponents, transform().position(), currentTarget);
        if (!found)
            return false;
        scanTarget_ = found->target;
        scanNear_ = found->enemyNear;
    }
    // Tells findCurrentTarget and scanForDefence to take scanTarget_ and scanNear_ instead of
    // scanning themselves.
    scanned_ = true;
    return true;
}

// Announces a scan to the search system one frame early, guessing that the next frame is as long
// as this one. Call it after the timer has been advanced or reset: right after a reset it
// announces nothing unless a single frame exceeds _aiRefresh.
void Character::expectNextScan(float dt) const {
    // The next frame's step is most likely this one's.
    if (search_ && _aiTimer + dt > _aiRefresh) {
        const auto& opponents = _isEnemy ? GameModel::PlayerAllUnits() : GameModel::EnemyAllUnits();
        if (opponents)
            search_->expectScan(*opponents);
    }
}

// Fetches the victim's lives for writing, since finishSharedUpdate is about to subtract the blow.
// It is a hint and changes no state.
void Character::aheadOfFinish() const {
    if (blowTarget_)
        __builtin_prefetch(&blowTarget_->lives, 1);
}

void Character::finishSharedUpdate() {
    // In the order the step made them: the bar after the scan, then the chase and its blow.
    if (healthDue_) {
        healthDue_ = false;
        refreshHealthDisplay();
    }
    // Defence scans end here: OnAttackStart changes the step, and may take the unit off the shared
    // collector list, which a worker must not do.
    if (attackDue_) {
        attackDue_ = false;
        OnAttackStart();
    }
    // Has to come before the blow below, because the postponed chase is what sets blowTarget_ and
    // blow_.
    if (chaseInOrder_) {
        chaseInOrder_ = false;
        chaseCurrentTarget();
    }
    if (blowTarget_) {
        // Other units' lives are lowered here and not in the step, so two attackers on different
        // threads never write to the same victim at once.
        blowTarget_->lives -= blow_;
        blowTarget_ = nullptr;
    }
    if (debugLine_)
        world().log().debug(std::exchange(debugLine_, nullptr));
    // A unit that fell below 1 life takes its next frame in order, and dies at its end.
    if (inOrder_ && lives < 1 && !dead_) {
        die();
        return;
    }
    // Asked anew, because the attack order or the chase above may have changed the attacking flag
    // since updateShared looked.
    applyDustChange(dustChange());
}

void Character::die() {
    // Set first, so that a later finish does not kill the unit twice and decidesOnItsOwn turns it
    // away.
    dead_ = true;
    const Vec3 position = transform().position();
    if (const Template* effect = dieParticles.get()) {
        world().instantiate(*effect, position + Vec3(0, 4, 0), transform().rotation());
    } else {
        world().log().error("unit \"" + gameObject().name() + "\" has no dieParticles");
    }
    if (GameSounds* sounds = GameSounds::Instance.get())
        sounds->PlaySplatSounds(position);
    // Removed from the collector list and reported as dead before destroy() is called, while the
    // transform handed to GameModel still belongs to a live object.
    listAsCollector(false);
    if (_isEnemy) {
        GameModel::OnEnemyUnitKilled.raise();
        GameModel::RegisterEnemyTroopDeath(&transform());
    } else {
        GameModel::RegisterPlayerTroopDeath(&transform());
    }
    world().destroy(gameObject());
}

// Aims the bar at the camera's mirror image behind the unit. With the camera at (0, 10, 0) and the
// unit at (4, 0, 0), the point is (8, -10, 0), so the bar faces away from the camera along the
// line of sight.
void Character::faceHealthToCamera() {
    // The camera first: it is at hand, the bar's object is not.
    Camera* camera = Camera::main(world());
    Transform* healthT = nullptr;
    if (camera)
        healthT = parts().health ? parts().health : health.transform();
    if (!healthT)
        return;
    // Along the line from the camera through the unit, so every bar reads the same way.
    healthT->lookAt(2.0f * transform().position() - camera->transform().position());
}

// Called when a scan is due and not every frame, so the bar can lag behind the lives by up to one
// scan interval. A bar that has been shown is not hidden again here.
void Character::refreshHealthDisplay() {
    if (lives == startLives)
        return;
    GameObject* healthObject = health.get();
    GameObject* bar = healthbar.get();
    if (!healthObject || !bar)
        return;
    healthObject->setActive(true);
    if (Slider* slider = bar->getComponent<Slider>()) {
        slider->setValueWithoutNotify(lives);
        if (Image* fill = slider->fillRect.get())
            fill->color = _isEnemy ? kEnemyHealthColor : kPlayerHealthColor;
    }
}

void Character::logIfGiant(const char* line) {
    // Asked every frame: the name is searched only when someone reads debug lines, and the line
    // is written by the finish, so that logging never changes where the step runs.
    if (!world().log().takes(LogLevel::Debug))
        return;
    if (gameObject().name().find("Giant") != std::string::npos)
        debugLine_ = line;  // at most one a frame: the chase's
}

// ---- Target scans
// --------------------------------------------------------------------------------

// Both take the shared pass's answer where the frame was decided on the workers.
void Character::findCurrentTarget() {
    GameModel::TroopList* list = opponentsList();
    if (!list)
        return;
    enemies = *list;
    currentTarget = scanned_ ? scanTarget_
                             : world().system<TargetSearchSystem>().attackScan(
                                   *list, transform().position(), currentTarget);
}

// Stores the found target in either case and returns whether an enemy is near enough to leave the
// defence point. The caller decides when to act on it: findCurrentTargetDefense does so at once,
// ActionDefenseIdle leaves it to the finish.
bool Character::scanForDefence() {
    GameModel::TroopList* list = opponentsList();
    if (!list)
        return false;
    enemies = *list;
    if (scanned_) {
        currentTarget = scanTarget_;
        return scanNear_;
    }
    const TargetSearchSystem::DefenceScan scan = world().system<TargetSearchSystem>().defenceScan(
        *list, transform().position(), currentTarget);
    currentTarget = scan.target;
    return scan.enemyNear;
}

void Character::findCurrentTargetDefense() {
    if (scanForDefence())
        OnAttackStart();
}

// ---- Steps
// ---------------------------------------------------------------------------------------

void Character::ActionAttack() {
    const float dt = world().time().deltaTime;
    _aiTimer += dt;
    faceHealthToCamera();
    if (_aiTimer > _aiRefresh) {
        // The unit scan comes first, because findCastleTarget weighs the castle against the
        // distance to currentTarget.
        findCurrentTarget();
        if (castleBattle_)
            findCastleTarget();  // castle battles' frames are all in order
        healthDue_ = true;
        // Starts again from zero and drops the overshoot: a timer of 0.51 against 0.5 does not
        // carry 0.01 over. Between scans the unit keeps following the last target.
        _aiTimer = 0;
    }
    expectNextScan(dt);
    if (castleBattle_) {
        // A piece chosen by findCastleTarget replaces the unit chase for the whole frame. Once it
        // has crumbled the reference is empty, and the unit falls through to the chase.
        if (Castle* piece = castleTarget_.get()) {
            attackCastle(*piece);
            return;
        }
    }
    chaseCurrentTarget();
}

// The blow is the finish's, which takes it at once in an ordered frame.
void Character::chaseCurrentTarget() {
    GameObject* target = currentTarget.get();
    NavAgent* nav = navAgent();
    if (!target || !nav)
        return;
    // The Character of the last target is kept with its object. It is used only while that object
    // is still currentTarget, so a change of target leads to a new look-up.
    Character* victim = targetUnit_.object() == currentTarget ? targetUnit_.get() : nullptr;
    if (!victim) {
        if (world().inSharedPass()) {
            chaseInOrder_ = true;  // a new target, looked up in order
            return;
        }
        victim = unitBehind(*target);
    }
    // The chase itself runs even without a victim. A blow of 0 leaves blowTarget_ null, which
    // spares a shared frame its finish.
    blow_ = chase(*target, *nav, victim);
    blowTarget_ = blow_ != 0 ? victim : nullptr;
}

Character* Character::unitBehind(GameObject& target) {
    if (targetUnit_.object() == currentTarget) {
        if (Character* held = targetUnit_.get())
            return held;
    }
    targetUnit_ = Ref<Character>(target.getComponent<Character>());
    return targetUnit_.get();
}

// Moves and turns the unit and returns the lives to take this frame, without taking them. With
// minAttackDistance 20 and a stopping distance of 4.5, a target at 30 is only walked towards, one
// at 10 also releases a stopped agent, and one at 4 is struck.
float Character::chase(GameObject& target, NavAgent& nav, const Character* victim) {
    float blow = 0;
    const Vec3 targetPos = target.transform().position();
    const float d = math::distance(targetPos, transform().position());
    if (d < minAttackDistance) {
        if (!wizardSpawns)
            nav.setStopped(false);
        nav.setDestination(targetPos);
        if (d <= nav.stoppingDistance()) {
            // Looks at the target at the unit's own height, so that it turns without tilting on
            // uneven ground.
            transform().lookAt(Vec3(targetPos.x, transform().position().y, targetPos.z));
            SetIsAttacking(true);
            if (victim) {
                // Damage is per second. An Archer with damage 10 takes 0.5 * 0.02 * 10 = 0.1 lives
                // from Cavalry in a frame of 0.02 seconds.
                blow = damageMultiplier(UnitType, victim->UnitType) * world().time().deltaTime *
                       damage;
            } else {
                world().log().error("target \"" + target.name() + "\" of \"" + gameObject().name() +
                                    "\" is not a unit");
            }
            logIfGiant("GiantGoingTo");
        }
        if (d > nav.stoppingDistance() && !wizardSpawns) {
            SetIsAttacking(false);
            logIfGiant("GiantAttacking");
        }
    } else {
        SetIsAttacking(false);
        nav.setDestination(targetPos);
        logIfGiant("GiantGoingTo2");
    }
    return blow;
}

void Character::ActionRunToDefense() {
    NavAgent* nav = navAgent();
    if (!nav)
        return;
    nav->setDestination(defensePos);
    // The stopping distance may still be the longer one of an attack order: a unit fresh from its
    // start arrives within 2.5 + 1 = 3.5, one that has attacked within 5.5.
    if (math::distance(defensePos, transform().position()) < nav->stoppingDistance() + 1) {
        Transform* other = nullptr;
        if (_isEnemy) {
            if (PlayerCastleVisuals* v = PlayerCastleVisuals::Instance.get())
                other = v->DefensePosPlayer.transform();
        } else if (EnemyCastleVisuals* v = EnemyCastleVisuals::Instance.get()) {
            other = v->DefensePosOpponent.transform();
        }
        if (other) {
            transform().lookAt(other->position());
            // Keeps just the turn about the vertical axis from lookAt, so a defence point at
            // another height does not make the unit lean.
            transform().setEulerAngles(Vec3(0, transform().eulerAngles().y, 0));
        }
        setDustActive(false);
        _action = &Character::ActionDefenseIdle;
        nav->setStopped(true);
        SetIsAttacking(false);
        PlayAnimation(IDLE);
    }
}

void Character::ActionDefenseIdle() {
    const float dt = world().time().deltaTime;
    _aiTimer += dt;
    if (_aiTimer > _aiRefresh) {
        // Only noted here: carrying out the order would change more than a worker may touch.
        attackDue_ = scanForDefence();
        _aiTimer = 0;
    }
    expectNextScan(dt);
}

// ---- Castles ----------------------------------------------------------------------------------

Castle* Character::castleTarget() const {
    return castleTarget_.get();
}

void Character::findCastleTarget() {
    castleTarget_.reset();
    const Vec3 here = transform().position();
    // Infinity when there is no unit target, so any standing piece wins. At equal distances, say 8
    // and 8, the strict comparison below fails and the unit is attacked first.
    const float unitDistance = distanceTo(currentTarget);
    float best = std::numeric_limits<float>::infinity();
    for (Castle* piece : world().findObjectsOfType<Castle>()) {
        if (!(piece->lives > 0) || !piece->gameObject().compareTag(attackCastleTag))
            continue;
        const float d = math::distance(piece->transform().position(), here);
        if (d < best) {
            best = d;
            castleTarget_ = Ref<Castle>(piece);
        }
    }
    // Units come first while one is at least as near as the castle.
    if (castleTarget_ && !(best < unitDistance))
        castleTarget_.reset();
    if (Castle* piece = castleTarget_.get())
        castleAttackPosition = piece->transform().position();
}

// Takes lives from the piece at once, which is allowed because attack steps in a castle battle run
// in order. Type multipliers do not apply: damage 10 takes 0.2 in a frame of 0.02. The piece's
// size widens the reach, so 4.5 with size 1 strikes from 5.5.
void Character::attackCastle(Castle& piece) {
    NavAgent* nav = navAgent();
    if (!nav)
        return;
    const Vec3 at = piece.transform().position();
    const float d = math::distance(at, transform().position());
    if (!wizardSpawns)
        nav->setStopped(false);
    nav->setDestination(at);
    if (d <= nav->stoppingDistance() + piece.size) {
        transform().lookAt(Vec3(at.x, transform().position().y, at.z));
        SetIsAttacking(true);
        piece.lives -= world().time().deltaTime * damage;
    } else if (!wizardSpawns) {
        SetIsAttacking(false);
    }
}

// ---- Gold mining
// ---------------------------------------------------------------------------------

void Character::listAsCollector(bool listed) {
    // Only the opponent's: its producer trains other kinds once it has its miners. The player's
    // list stays empty, so the castle battle's trickle of gold runs all battle long.
    if (listed == listedAsCollector_ || !_isEnemy)
        return;
    auto& list = GameModel::EnemyGoldCollectors;
    if (!list)
        return;
    // Set only after the list is known to exist, so the flag matches the entry and a later call
    // can still add it.
    listedAsCollector_ = listed;
    if (listed) {
        list->push_back(ObjectRef(&transform()));
        return;
    }
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == &gameObject()) {
            // The erase invalidates the iterator, so the loop has to end here; the flag above
            // allows one entry per unit.
            list->erase(it);
            break;
        }
    }
}

void Character::showBucket(float fill) {
    if (ResourceBucketVisuals* bucket = _resourceBucket.get())
        bucket->SetFillPercent(fill);
}

// Takes the nearest pile that still exists, and the first one if two are equally near. If none is
// found, the previous target stays as it was.
void Character::FindClosestGold() {
    if (!GameModel::GoldResources)
        return;
    const Vec3 here = transform().position();
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<GoldResource>& entry : *GameModel::GoldResources) {
        GoldResource* pile = entry.get();
        if (!pile)
            continue;
        const float d = math::distance(pile->transform().position(), here);
        if (d < best) {
            best = d;
            _targetGoldResource = entry;
        }
    }
}

// Enters the mining cycle: run to a pile, collect, bring the load to the gate, and back here. It
// ends when there is nothing left to dig, when the gate is gone, or on an attack order.
void Character::StartActionRunToResources() {
    listAsCollector(true);
    _action = &Character::ActionRunToResources;
    if (NavAgent* nav = navAgent())
        nav->setStopped(false);
    PlayAnimation(RUNNING);
    SetIsAttacking(false);
    FindClosestGold();
}

void Character::ActionRunToResources() {
    NavAgent* nav = navAgent();
    GoldResource* pile = _targetGoldResource.get();
    if (nav && pile) {
        const Vec3 at = pile->transform().position();
        nav->setDestination(at);
        if (math::distance(at, transform().position()) < kPickUpDistance)
            StartActionCollectResource();
        return;
    }
    if (pile)
        return;
    // The pile has vanished. Other piles come first, then a part load: a bucket at 0.4 is still
    // carried to the gate, and only an empty-handed collector turns soldier right away.
    if (GameModel::GoldResources && !GameModel::GoldResources->empty())
        FindClosestGold();
    else if (_collectedGold > 0)
        StartActionBringResourceToCastle();
    else
        ResourceGathererBecomeSoldier();
}

// Digging borrows the attack animation and flag, so dustChange() also stops the dust while the
// unit digs.
void Character::StartActionCollectResource() {
    if (NavAgent* nav = navAgent())
        nav->setStopped(true);
    _action = &Character::ActionCollectResource;
    PlayAnimation(ATTACKING);
    SetIsAttacking(true);
}

void Character::ActionCollectResource() {
    GoldResource* pile = _targetGoldResource.get();
    // Someone else may have used up the pile. The gold collected so far is kept, and the running
    // step chooses what to do next.
    if (!pile) {
        StartActionRunToResources();
        return;
    }
    pile->CollectResource();
    _collectedGold += kFillPerSecond * world().time().deltaTime;
    // Tested before the clamp, on the sum as it was added up.
    const bool full = _collectedGold >= kFullBucket;
    _collectedGold = std::clamp(_collectedGold, 0.0f, 1.0f);
    showBucket(_collectedGold);
    if (full)
        StartActionBringResourceToCastle();
}

void Character::StartActionBringResourceToCastle() {
    Transform* gate = _targetResourceGatePosition.transform();
    if (!gate) {
        ResourceGathererBecomeSoldier();
        return;
    }
    _action = &Character::ActionBringResourceToCastle;
    if (NavAgent* nav = navAgent()) {
        nav->setDestination(gate->position());
        // Collecting stopped the agent; without this the unit would run on the spot.
        nav->setStopped(false);
    }
    PlayAnimation(RUNNING);
    SetIsAttacking(false);
}

void Character::ActionBringResourceToCastle() {
    Transform* gate = _targetResourceGatePosition.transform();
    if (!gate) {
        ResourceGathererBecomeSoldier();
        return;
    }
    if (!(math::distance(gate->position(), transform().position()) < kDeliveryDistance))
        return;
    // The amount is drawn at random and does not depend on _collectedGold, so a part load pays
    // from the same range as a full one.
    const std::int32_t amount = world().random().range(kLoadMin, kLoadMax + 1);
    auto& delivery = _isEnemy ? GameModel::EnemyGoldDelivery : GameModel::PlayerGoldDelivery;
    if (delivery)
        delivery(amount);
    else
        world().log().error("\"" + gameObject().name() +
                            "\" has gold to deliver and nobody takes it");
    // The bucket is emptied whether or not anyone took the delivery, so the cycle goes on after
    // the error.
    _collectedGold = 0;
    showBucket(0);
    if (!GameModel::GoldResources || GameModel::GoldResources->empty())
        ResourceGathererBecomeSoldier();
    else
        StartActionRunToResources();
}

void Character::ResourceGathererBecomeSoldier() {
    listAsCollector(false);
    // From here on the unit obeys defence orders, which RecieveCommandDefense withholds from
    // collectors. Any tactic other than Attack makes it defend.
    _goldCollector = false;
    const TacticTypes tactic = _isEnemy ? GameModel::OpponentTactic : GameModel::PlayerTactic;
    if (tactic == TacticTypes::Attack)
        OnAttackStart();
    else
        OnDefenseStart();
}

// ---- Summoning
// -----------------------------------------------------------------------------------

Task Character::spawnSkeletons() {
    // A wizard's summoning loop, which runs beside its steps. The references are checked once; if
    // one is missing, the coroutine ends and the wizard still fights as an ordinary unit.
    ParticleSystem* effect = spawnEffect.get();
    if (!effect || !skeleton || !_skeletonSpawnPos) {
        world().log().error("wizard \"" + gameObject().name() +
                            "\" needs spawnEffect, skeleton and _skeletonSpawnPos");
        co_return;
    }
    effect->stop();
    for (;;) {
        for (;;) {
            const Animator* first = firstAnimator();
            const bool calm = !(first && first->getBool(kAttacking));
            // The distance limit is the one chase() uses, so summoning starts only while the
            // target is outside the zone where the wizard would close in and strike.
            const bool targetAway =
                !hasLiveTarget() || distanceTo(currentTarget) >= minAttackDistance;
            // Summoning adds units; a device already below 15 frames per second gets none.
            if (HUDFPSShared::fps > 14 && calm && targetAway)
                break;
            co_await WaitForSeconds{newSkeletonsWaitTime};
        }
        // While this is set, chase(), attackCastle() and RecieveCommandAttack leave the agent
        // stopped, so the wizard stays put during the summoning.
        wizardSpawns = true;
        if (NavAgent* nav = navAgent())
            nav->setStopped(true);
        if (Animator* first = firstAnimator())
            first->setBool("Spawning", true);
        co_await WaitForSeconds{0.5f};

        // Fetched again after the wait, since the effect may be gone by now and the pointer from
        // the beginning would dangle.
        if (ParticleSystem* e = spawnEffect.get())
            e->play();
        for (std::int32_t i = 0; i < skeletonAmount; ++i) {
            spawnSkeleton();
            // Spreads the skeletons over 4 seconds: with 4 of them one comes each second, and the
            // whole round takes 0.5 + 4 + 0.5 = 5. An amount of 0 never enters the loop, so
            // nothing is divided by zero.
            co_await WaitForSeconds{4.0f / static_cast<float>(skeletonAmount)};
        }
        if (ParticleSystem* e = spawnEffect.get())
            e->stop();
        co_await WaitForSeconds{0.5f};

        // The agent is not released here; the next chase in range, castle attack or attack order
        // does that once the flag is down.
        wizardSpawns = false;
        if (Animator* first = firstAnimator())
            first->setBool("Spawning", false);
        co_await WaitForSeconds{newSkeletonsWaitTime};
    }
}

void Character::spawnSkeleton() {
    const Template* tmpl = skeleton.get();
    Transform* at = _skeletonSpawnPos.transform();
    if (!tmpl || !at)
        return;
    GameObject* summoned = world().instantiate(*tmpl, at->position(), Quat(1, 0, 0, 0));
    if (!summoned)
        return;
    summoned->transform().setLocalScale(Vec3(1.7f));
    // The skeleton joins its summoner's side, and is listed there before its own side flag is set
    // below.
    if (_isEnemy) {
        GameModel::AddEnemyTroop(&summoned->transform());
    } else {
        GameModel::AddPlayerTroop(&summoned->transform());
    }
    Character* unit = summoned->getComponent<Character>();
    if (!unit) {
        world().log().error("skeleton template \"" + skeleton.path + "\" has no Character");
        return;
    }
    // This only schedules the attack, so SetIsEnemy below still takes effect before OnAttackStart
    // runs.
    unit->DelayedAttackStart();
    if (_isEnemy)
        unit->SetIsEnemy();
}

}  // namespace sl
