#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace sl {

// The campaign tutorial; production counts training requests into these.
class TutorialController : public Behaviour {
public:
    static constexpr const char* kTypeName = "TutorialController";

    static std::int32_t TrainedGoldMiners;
    static std::int32_t TrainedSoldiers;
};

}  // namespace sl
