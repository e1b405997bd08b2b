#pragma once

#include <cstdint>
#include <string>

namespace sl {

// One catalogue entry; nothing writes the fields after construction.
class UnitInfo {
public:
    UnitInfo(std::string prefabPath, std::int32_t troopCosts, std::int32_t buildTime)
        : PrefabPath(std::move(prefabPath)), TroopCosts(troopCosts), BuildTime(buildTime) {}

    std::string PrefabPath;
    std::int32_t TroopCosts;
    std::int32_t BuildTime;  // whole seconds
};

}  // namespace sl
