#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// The player's castle scenery: publishes its anchor points through Instance.
class PlayerCastleVisuals : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<PlayerCastleVisuals> Instance;
    };
    static constexpr const char* kTypeName = "PlayerCastleVisuals";
    static void reflect(TypeBuilder<PlayerCastleVisuals>& t) {
        t.field("DefensePosPlayer", &PlayerCastleVisuals::DefensePosPlayer)
            .field("GatePosPlayer", &PlayerCastleVisuals::GatePosPlayer)
            .field("CameraMinX", &PlayerCastleVisuals::CameraMinX);
    }

    // Replaced by each new castle, kept after it is destroyed.
    static constexpr auto Instance = worldValue<&State::Instance>;

    ObjectRef DefensePosPlayer;  // where the player's defenders gather
    ObjectRef GatePosPlayer;     // where gate-built player units appear
    ObjectRef CameraMinX;

    void awake() override;
};

}  // namespace sl
