#pragma once

#include "engine/Component.h"

namespace sl {

// Kept so that older scenes that still carry it load; the lighting preset does this work now.
class SetFogNBackground : public Behaviour {
public:
    static constexpr const char* kTypeName = "SetFogNBackground";
};

}  // namespace sl
