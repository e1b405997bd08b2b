#pragma once

#include <cstdint>

#include "engine/WorldValue.h"

namespace sl {

// The tutorial's training counters (TutorialController owns them; the production counts requests).
class TutorialControllerShared {
public:
    struct State {
        std::int32_t TrainedGoldMiners = 0;
        std::int32_t TrainedSoldiers = 0;
    };

    static constexpr auto TrainedGoldMiners = worldValue<&State::TrainedGoldMiners>;
    static constexpr auto TrainedSoldiers = worldValue<&State::TrainedSoldiers>;
};

}  // namespace sl
