#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// The opponent's castle scenery: publishes its anchor points through Instance.
class EnemyCastleVisuals : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<EnemyCastleVisuals> Instance;
    };
    static constexpr const char* kTypeName = "EnemyCastleVisuals";
    static void reflect(TypeBuilder<EnemyCastleVisuals>& t) {
        t.field("DefensePosOpponent", &EnemyCastleVisuals::DefensePosOpponent)
            .field("GatePosEnemy", &EnemyCastleVisuals::GatePosEnemy)
            .field("CameraMaxX", &EnemyCastleVisuals::CameraMaxX);
    }

    // Replaced by each new castle, kept after it is destroyed.
    static constexpr auto Instance = worldValue<&State::Instance>;

    ObjectRef DefensePosOpponent;  // where the opponent's defenders gather
    ObjectRef GatePosEnemy;
    ObjectRef CameraMaxX;

    void awake() override;
};

}  // namespace sl
