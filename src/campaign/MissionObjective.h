#pragma once

#include <cstdint>

#include "campaign/MissionObjectiveTypes.h"

namespace sl {

// One objective of a mission: its kind and the counter that goes with it.
class MissionObjective {
public:
    MissionObjective(MissionObjectiveTypes objectiveType, std::int32_t counterInt)
        : _objectiveType(objectiveType), _counterInt(counterInt) {}
    MissionObjective(MissionObjectiveTypes objectiveType, float counterFloat)
        : _objectiveType(objectiveType), _counterFloat(counterFloat) {}

    MissionObjectiveTypes ObjectiveType() const { return _objectiveType; }
    std::int32_t CounterInt() const { return _counterInt; }
    float CounterFloat() const { return _counterFloat; }

private:
    MissionObjectiveTypes _objectiveType;
    std::int32_t _counterInt = 0;
    float _counterFloat = 0;
};

}  // namespace sl
