#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/NavAgent.h"
#include "engine/ObjectRef.h"
#include "engine/ParticleSystem.h"
#include "engine/Task.h"
#include "engine/TemplateRef.h"
#include "engine/TypeRegistry.h"
#include "model/GameModel.h"
#include "model/UnitTypes.h"
#include "presentation/SoundsGroup.h"

namespace sl {

class Castle;
class GoldResource;
class ResourceBucketVisuals;
class Slider;
class TargetSearchSystem;
class Transform;

// One unit of the single-player battle, on either side. Every kind is this behaviour with its own
// template values. It stands idle until its side's first command, then seeks, walks to and wears
// down the nearest enemy (attack) or holds a point near its castle (defence).
//
// start() is the creation step: producers call SetIsEnemy() between instantiating the unit and
// its first frame.
class Character : public Behaviour {
public:
    using Step = void (Character::*)();

private:
    // Read every frame by every unit: kept together at the front of the object.
    Step _action = &Character::ActionNoAction;
    bool dead_ = false;
    // The animators' "Attacking" as last set by SetIsAttacking (known once set since start()).
    bool attackingKnown_ = false;
    bool attacking_ = false;
    // Only units in the castle battle ever hold a castle piece (whose reference lies far back).
    bool castleBattle_ = false;
    // The unit's own parts that a frame reads, kept while its transform's parts version holds
    // (none of them destroyed or moved out since); null where the reference leads elsewhere.
    struct Parts {
        NavAgent* agent = nullptr;
        Animator* firstAnimator = nullptr;
        ParticleSystem* dust = nullptr;
        Transform* health = nullptr;
        std::uint32_t version = 0;
        bool held = false;
    };
    mutable Parts parts_;

public:
    static constexpr const char* kTypeName = "Character";
    static void reflect(TypeBuilder<Character>& t);

    static constexpr const char* RUNNING = "Running";
    static constexpr const char* ATTACKING = "Attacking";
    static constexpr Animator::ParameterKey kAttacking{ATTACKING};
    static constexpr const char* ENEMY = "Enemy";
    static constexpr const char* IDLE = "Idle";

    UnitTypes UnitType = UnitTypes::UnarmedKnight;
    float lives = 100;
    float damage = 10;             // per second of contact
    float minAttackDistance = 30;  // engagement radius
    float _aiTimer = 0;
    float _aiRefresh = 0.444f;  // not a design-time value
    bool wizardSpawns = false;
    bool _isEnemy = false;
    ObjectRef currentTarget;
    ObjectRef health;
    Ref<NavAgent> agent;
    Ref<ParticleSystem> dustEffect;
    std::vector<Ref<Animator>> animators;
    // Less often read from here on.
    TemplateRef dieParticles;
    bool selected = false;
    Vec3 castleAttackPosition{0.0f};
    bool wizard = false;
    Ref<ParticleSystem> spawnEffect;
    TemplateRef skeleton;
    std::int32_t skeletonAmount = 0;
    float newSkeletonsWaitTime = 5;
    GameModel::TroopList enemies;  // shares the scanned list's buffer
    ObjectRef healthbar;
    ObjectRef selectedObject;
    bool goingToClickedPos = false;
    float startLives = 0;
    float defaultStoppingDistance = 0;
    Vec3 defensePos{0.0f};
    bool _goldCollector = false;
    float _collectedGold = 0;
    Ref<ResourceBucketVisuals> _resourceBucket;
    Material _enemyMaterial;
    std::vector<Ref<MeshRenderer>> _renderers;
    Ref<SoundsGroup> _goldMiningSounds;
    ObjectRef _skeletonSpawnPos;
    bool _useEnemyMaterials = true;
    float defenseRange = 50;  // not a design-time value
    ObjectRef _targetResourceGatePosition;
    Ref<GoldResource> _targetGoldResource;

    // Carried by the templates; no single-player step reads them.
    float castleStoppingDistance = 0;
    std::int32_t addGold = 0;
    std::string attackTag;
    std::string attackCastleTag;
    ObjectRef castle;
    Vec3 targetPosition{0.0f};
    bool _setRunning = false;

    // Called by producers right after instantiating, before the creation step.
    void SetIsEnemy();
    void SetResourceGatePosition(Transform* position);
    // The castle battle's producers: at its creation step a collector starts mining (any other
    // unit waits for its side's next command), and in attack the unit storms the opposing castle
    // whenever a castle piece is nearer than any enemy unit.
    void JoinCastleBattle();
    bool inCastleBattle() const { return castleBattle_; }

    // The gold-mining cycle.
    static constexpr float kPickUpDistance = 4;
    static constexpr float kDeliveryDistance = 6;
    static constexpr float kFillPerSecond = 0.1f;
    static constexpr float kFullBucket = 0.99f;
    static constexpr int kLoadMin = 20;
    static constexpr int kLoadMax = 34;  // inclusive
    void StartActionRunToResources();
    void ActionRunToResources();
    void StartActionCollectResource();
    void ActionCollectResource();
    void StartActionBringResourceToCastle();
    void ActionBringResourceToCastle();
    void ResourceGathererBecomeSoldier();
    void FindClosestGold();
    // The castle piece this unit storms; none while it fights units.
    Castle* castleTarget() const;

    void DelayedAttackStart();
    void OnAttackStart();
    void OnDefenseStart();
    void PlayAnimation(std::string_view name);
    void SetIsAttacking(bool value);

    void RecieveCommandAttack();
    void RecieveCommandDefense();
    void RecieveCommandIdle();

    // Animation events at the frame a blow lands.
    void OnSwordAttackSound();
    void OnGoldMinerAttack();

    // Target scans; TargetSearchSystem makes the choice.
    void findCurrentTarget();
    void findCurrentTargetDefense();
    void findCastleTarget();

    // Damage factor of an attacker kind against a target kind (1 for pairs without a rule).
    static float damageMultiplier(UnitTypes attacker, UnitTypes target);

    // The current step, as a member so that tests and tools can tell which one runs.
    Step currentStep() const { return _action; }

    void ActionNoAction() {}
    void ActionAttack();
    void ActionRunToDefense();
    void ActionDefenseIdle();

    void start() override;
    void onDisable() override;
    // The unit's frame: the common ones (walking, fighting, scanning, holding a point) are
    // decided on the workers, with a blow, a new target's look-up, the health bar, an attack
    // order found by a defence scan, the dust's start or stop and debug lines left for the
    // ordered finish; a death, a castle, mining and an order being carried out take the whole
    // step in order.
    SharedUpdate updateShared() override;
    void finishSharedUpdate() override;
    void aheadOfFinish() const override;

    Task spawnSkeletons();
    void spawnSkeleton();

private:
    GameModel::TroopList* opponentsList();
    GameEvent& attackEvent() const;
    GameEvent& defenseEvent() const;
    GameEvent& idleEvent() const;
    const Parts& parts() const;
    NavAgent* navAgent();
    Animator* firstAnimator() const;
    void die();
    // Walks to a target in reach and strikes it when close enough; the blow's lives are
    // returned, not taken, and stay 0 where there is none (or no unit to take them from).
    float chase(GameObject& target, NavAgent& nav, const Character* victim);
    Character* unitBehind(GameObject& target);
    void chaseCurrentTarget();
    void expectNextScan(float dt) const;
    enum class DustChange : std::uint8_t { None, Play, Stop };
    DustChange dustChange() const;
    void applyDustChange(DustChange change);
    void faceHealthToCamera();
    void refreshHealthDisplay();
    // Whether this frame can be decided on the workers; makes the frame's scan where one is due.
    bool decidesOnItsOwn();
    bool scanForDefence();  // whether an enemy is near enough to attack
    bool hasLiveTarget() const { return currentTarget.alive(); }
    float distanceTo(const ObjectRef& other) const;
    void logIfGiant(const char* line);
    void setDustActive(bool active);
    void startMiningIfCollector();
    void attackCastle(Castle& piece);
    void listAsCollector(bool listed);
    void showBucket(float fill);

    bool listedAsCollector_ = false;
    Ref<Character> targetUnit_;             // the unit behind currentTarget, once looked up
    TargetSearchSystem* search_ = nullptr;  // its world's, known from start()
    // Left by the shared update for its finish.
    Character* blowTarget_ = nullptr;
    float blow_ = 0;
    bool chaseInOrder_ = false;
    bool healthDue_ = false;
    bool attackDue_ = false;
    bool inOrder_ = false;  // this frame is decided in order
    const char* debugLine_ = nullptr;
    // The shared pass's scan of this frame, made before the step.
    bool scanned_ = false;
    bool scanNear_ = false;
    ObjectRef scanTarget_;
    Ref<Castle> castleTarget_;
    bool subscribed_ = false;
    bool subscribedAsEnemy_ = false;
};

}  // namespace sl
