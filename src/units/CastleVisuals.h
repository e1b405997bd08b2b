#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/TypeRegistry.h"
#include "units/Castle.h"

namespace sl {

// A castle's pieces in the order they are meant to fall.
class CastleVisuals : public Behaviour {
public:
    static constexpr const char* kTypeName = "CastleVisuals";
    static void reflect(TypeBuilder<CastleVisuals>& t) {
        t.field("CastleDestructionOrder", &CastleVisuals::CastleDestructionOrder);
    }

    std::vector<Ref<Castle>> CastleDestructionOrder;
};

}  // namespace sl
