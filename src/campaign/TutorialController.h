#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "model/TutorialControllerShared.h"

namespace sl {

// The campaign tutorial; production counts training requests into these.
class TutorialController : public Behaviour, public TutorialControllerShared {
public:
    static constexpr const char* kTypeName = "TutorialController";
};

}  // namespace sl
