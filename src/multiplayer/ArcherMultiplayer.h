#pragma once

#include <cstdint>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/Task.h"
#include "engine/TemplateRef.h"
#include "engine/TypeRegistry.h"
#include "net/NetClass.h"
#include "net/NetworkBehaviour.h"

namespace sl {

// The visible shots of an archer of the two-player battle: follows the attack animation, shows
// the arrow in hand during the draw and at the end of each cycle has the server make a flying
// arrow, which every device then pushes towards the target. The damage is the unit's own.
class ArcherMultiplayer : public NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "ArcherMultiplayer";
    static void reflect(TypeBuilder<ArcherMultiplayer>& t);
    static void netReflect(NetClassBuilder<ArcherMultiplayer>& n);

    static constexpr std::uint32_t kCmdCmdShoot = 0xBA843668;
    static constexpr std::uint32_t kRpcRpcAssignArrow = 0x6305924D;

    TemplateRef arrow;
    ObjectRef arrowSpawner;
    ObjectRef animationArrow;
    bool shooting = false;
    bool addArrowForce = false;
    ObjectRef newArrow;
    float shootingForce = 0;
    Ref<Animator> animator;

    // The push in the archer's own axes towards an aim point.
    static Vec3 localForce(Vec3 archer, Vec3 aim);

    Task shoot();
    void CmdShoot(Quat rotation);
    void RpcAssignArrow(GameObject* arrowObject);

    void start() override;
    void update() override;
    void lateUpdate() override;
};

}  // namespace sl
