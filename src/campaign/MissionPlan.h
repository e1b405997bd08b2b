#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/FieldCodec.h"
#include "model/UnitTypes.h"

namespace sl {

// What one campaign mission asks of the player in the castle battle and how its opponent plays.
// Part of the campaign file (CampaignFile), beside the location it belongs to.
struct MissionPlan {
    bool destroyCastle = true;
    std::int32_t killEnemies = 0;
    std::int32_t timeSeconds = 0;
    // The opponent's producer; empty or absent values keep the castle template's own.
    std::vector<UnitTypes> opponentUnits;
    std::optional<float> opponentBuildAddMin;
    std::optional<float> opponentBuildAddMax;
    std::optional<std::int32_t> opponentAttackInterval;
    std::optional<std::int32_t> opponentMinGoldMiners;
    std::optional<float> enemyCastleLives;  // every enemy castle piece gets this many

    static void reflect(RecordBuilder<MissionPlan>& r) {
        r.field("destroyCastle", &MissionPlan::destroyCastle)
            .field("killEnemies", &MissionPlan::killEnemies)
            .field("timeSeconds", &MissionPlan::timeSeconds)
            .field("opponentUnits", &MissionPlan::opponentUnits)
            .field("opponentBuildAddMin", &MissionPlan::opponentBuildAddMin)
            .field("opponentBuildAddMax", &MissionPlan::opponentBuildAddMax)
            .field("opponentAttackInterval", &MissionPlan::opponentAttackInterval)
            .field("opponentMinGoldMiners", &MissionPlan::opponentMinGoldMiners)
            .field("enemyCastleLives", &MissionPlan::enemyCastleLives);
    }
};

}  // namespace sl
