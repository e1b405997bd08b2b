#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "campaign/CampaignSelection.h"
#include "campaign/LocationMissionRegistry.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "model/GameModel.h"
#include "presentation/PlayerCastleVisuals.h"
#include "units/Character.h"
#include "units/GoldField.h"
#include "units/GoldResource.h"

namespace sl::test {
namespace {

// Every campaign mission's battlefield as set up: no pile of gold lies within a miner's pick-up
// distance of the player's gate, so a miner walks out to dig.
TEST(MissionGold, NoPileLiesAtThePlayersGate) {
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 5}};
    World::Scope scope{world};
    registerGameTypes(world.types());
    world.log().setStderrEnabled(false);
    const auto& zones = LocationMissionRegistry::LocationInfoList();
    for (std::size_t zone = 0; zone < zones.size(); ++zone) {
        for (std::size_t location = 0; location < zones[zone].size(); ++location) {
            const std::string key = std::to_string(zone) + "_" + std::to_string(location);
            CampaignSelection::Store(static_cast<std::int32_t>(zone),
                                     static_cast<std::int32_t>(location));
            ASSERT_TRUE(world.loadSceneNow("Castle")) << key;
            world.step(0);
            const PlayerCastleVisuals* castle = PlayerCastleVisuals::Instance.get();
            const Transform* gate = castle ? castle->GatePosPlayer.transform() : nullptr;
            ASSERT_TRUE(gate) << key;
            // Wherever a field scatters its piles (a square of half side radius), none comes
            // within reach of the gate.
            for (const GoldField* field : world.findObjectsOfType<GoldField>()) {
                const Vec3 d = field->transform().position() - gate->position();
                const float dx = std::max(std::abs(d.x) - field->radius, 0.0f);
                const float dz = std::max(std::abs(d.z) - field->radius, 0.0f);
                EXPECT_GT(std::sqrt(dx * dx + dz * dz), Character::kPickUpDistance)
                    << "a field reaching the gate in " << key;
            }
            ASSERT_FALSE(GameModel::GoldResources->empty()) << key;
            for (const Ref<GoldResource>& pile : *GameModel::GoldResources) {
                EXPECT_GT(math::distance(pile->transform().position(), gate->position()),
                          Character::kPickUpDistance)
                    << "a pile at the gate in " << key;
            }
        }
    }
}

}  // namespace
}  // namespace sl::test
