#pragma once

#include <cstdint>

namespace sl {

// Hands a campaign location to the castle battle: its record and where it sits in the campaign go
// into the battle model. The stored formation level is left alone.
class CampaignSelection {
public:
    CampaignSelection() = delete;

    static constexpr const char* kBattleScene = "Castle";

    // A location outside the table throws std::out_of_range and changes nothing.
    static void Store(std::int32_t zone, std::int32_t location);
};

}  // namespace sl
