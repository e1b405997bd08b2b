/*
 * Reads the starting values of static flags, counters and handles, then follows how castle scenery
 * publishes itself through a static Instance. The castle test adds components to objects in the
 * fixture's world, checks that the newest one is published, and destroys it to see what the handle
 * then reads.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "battle/Manager.h"
#include "campaign/Settings.h"
#include "campaign/TutorialController.h"
#include "multiplayer/Mobile.h"
#include "multiplayer/MobileMultiplayer.h"
#include "presentation/EnemyCastleVisuals.h"
#include "presentation/HUDFPS.h"
#include "presentation/PlayerCastleVisuals.h"
#include "presentation/SceneVisuals.h"

namespace sl::test {
namespace {

using SharedState = ModelTest;

// Nothing in this test program writes these, so they still hold their program-start values.
TEST_F(SharedState, StartsWithCamerasEnabledAndEverythingElseClear) {
    EXPECT_TRUE(Mobile::camEnabled);
    EXPECT_TRUE(MobileMultiplayer::camEnabled);
    for (bool flag : {Mobile::deployMode, Mobile::selectionModeMove, MobileMultiplayer::deployMode,
                      MobileMultiplayer::selectionModeMove, Manager::gameOver, Manager::victory}) {
        EXPECT_FALSE(flag);
    }
    for (int counter : {Manager::enemiesKilled, TutorialController::TrainedGoldMiners,
                        TutorialController::TrainedSoldiers}) {
        EXPECT_EQ(counter, 0);
    }
    EXPECT_EQ(HUDFPS::fps, 0.0f);
    // A handle converts to false when it refers to no live object, so no comparison with null is
    // needed.
    EXPECT_FALSE(Manager::Instance);
    EXPECT_FALSE(Manager::StartMenu);
    EXPECT_FALSE(Settings::settingsMenuStatic);
    EXPECT_FALSE(SceneVisuals::Instance);
}

TEST_F(SharedState, CastleSceneryPublishesItsAnchorsAndTheNewestWins) {
    auto makeCastle = [&](const char* name) -> PlayerCastleVisuals& {
        GameObject& castle = world.createObject(name);
        GameObject& defence = world.createObject("Defence", &castle.transform());
        // Instance has to be set by addComponent itself, since no world step runs before the
        // checks below.
        auto& visuals = castle.addComponent<PlayerCastleVisuals>();
        visuals.DefensePosPlayer = ObjectRef(&defence);
        return visuals;
    };
    PlayerCastleVisuals& first = makeCastle("first");
    EXPECT_EQ(PlayerCastleVisuals::Instance.get(), &first);
    PlayerCastleVisuals& second = makeCastle("second");
    EXPECT_EQ(PlayerCastleVisuals::Instance.get(), &second);
    // The first castle is still alive at this point, yet Instance must not fall back to it once
    // the second is gone.
    world.destroy(second.gameObject());
    world.step(0);
    // Kept, but reads as gone: a handle never dangles.
    EXPECT_FALSE(PlayerCastleVisuals::Instance);

    GameObject& enemy = world.createObject("enemy");
    // This castle gets no child object and no anchor, and Instance is set all the same.
    auto& enemyVisuals = enemy.addComponent<EnemyCastleVisuals>();
    EXPECT_EQ(EnemyCastleVisuals::Instance.get(), &enemyVisuals);
}

}  // namespace
}  // namespace sl::test
