#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/NavAgent.h"
#include "engine/ObjectRef.h"
#include "engine/TemplateRef.h"
#include "engine/TypeRegistry.h"
#include "net/NetClass.h"
#include "net/NetId.h"
#include "net/NetworkBehaviour.h"

namespace sl {

class Template;

// One unit of the two-player battle. It exists on both devices; the server alone decides its
// target, castle piece, order and death and tells both by remote calls and three replicated
// variables, while every device moves its own copy and subtracts the damage it sees.
class CharacterMultiplayer : public NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "CharacterMultiplayer";
    static void reflect(TypeBuilder<CharacterMultiplayer>& t);
    static void netReflect(NetClassBuilder<CharacterMultiplayer>& n);

    static constexpr std::uint32_t kRpcRpcSetClosestCastle = 0x787C6036;
    static constexpr std::uint32_t kRpcRpcSetCurrentTarget = 0x9DBBB3EF;
    static constexpr std::uint32_t kRpcRpcChangeDestination = 0x1A010E57;
    static constexpr std::uint32_t kRpcRpcSetAnimation = 0x8401FD89;
    static constexpr std::uint32_t kRpcRpcResumeAgent = 0xDFFD49B1;
    static constexpr std::uint32_t kCmdCmdGoToClickedPosition = 0xFEBF2BDC;
    static constexpr const char* kUntagged = "Untagged";
    static constexpr Animator::ParameterKey kAttacking{"Attacking"};

    // Dirty bits of the replicated variables, in declaration order.
    static constexpr std::uint32_t kClickedPositionBit = 1;
    static constexpr std::uint32_t kCurrentTargetPositionBit = 2;
    static constexpr std::uint32_t kGoingToClickedPosBit = 4;

    // Movement orders, the values of `destination`.
    static constexpr int None = 0;
    static constexpr int Fight = 1;         // fight the current target
    static constexpr int March = 2;         // march to the castle
    static constexpr int ClickedPoint = 3;  // go to the tapped point
    static constexpr int Siege = 4;         // attack the castle

    float lives = 100;
    float damage = 10;
    float minAttackDistance = 30;
    float castleStoppingDistance = 2;
    TemplateRef dieParticles;
    std::string unitType;
    ObjectRef healthBarFill;
    std::string attackTag = kUntagged;
    std::string attackCastleTag = kUntagged;
    bool selected = false;
    ObjectRef currentTarget;
    Vec3 castleAttackPosition{0.0f};
    Ref<NavAgent> agent;
    std::vector<ObjectRef> enemies;
    ObjectRef health;
    ObjectRef healthbar;
    ObjectRef selectedObject;
    float defaultStoppingDistance = 0;
    ObjectRef castle;
    Ref<Animator> animator;
    std::int32_t destination = None;

    // Replicated: the server changes them through the setters, which mark the dirty bit.
    const Vec3& clickedPosition() const { return clickedPosition_; }
    const Vec3& currentTargetPosition() const { return currentTargetPosition_; }
    bool goingToClickedPos() const { return goingToClickedPos_; }
    void setClickedPosition(Vec3 value);
    void setCurrentTargetPosition(Vec3 value);
    void setGoingToClickedPos(bool value);

    // The design-time damage and lives of the first unit behaviour in a unit template's data.
    static bool statsOf(const Template& unit, float& damage, float& lives);

    void goToClickedPosition(Vec3 position);
    void checkForClickedPosition();

    void RpcSetClosestCastle(Vec3 attackPosition, int castleId);
    void RpcSetCurrentTarget(NetId netID);
    void RpcChangeDestination(int newDestination);
    void RpcSetAnimation(std::string animation, bool state);
    void RpcResumeAgent();
    void CmdGoToClickedPosition(Vec3 position);

    void start() override;
    void update() override;

private:
    void runOrder(float dt);
    void serverDecisions();
    void serverDeath();
    void face(Vec3 point);
    bool attacking() const;

    Vec3 clickedPosition_{0.0f};
    Vec3 currentTargetPosition_{0.0f};
    bool goingToClickedPos_ = false;
};

}  // namespace sl
