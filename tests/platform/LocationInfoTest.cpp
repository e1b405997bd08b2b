/*
 * Checks that a LocationInfo keeps its constructor values in the object but its progress in the
 * world's preferences. Both keys contain the location's id, so separate objects with the same id
 * share completion and the mark that it was reported. In both entries the value 1 alone counts as
 * set.
 */
#include <string>

#include <gtest/gtest.h>

#include "PlatformWorld.h"
#include "campaign/LocationInfo.h"

namespace sl::test {
namespace {

class Location : public ::testing::Test, public PlatformWorld {
protected:
    LocationInfo location{"0_3", 2, 1, 4, 5, "Hold the pass", 3, 250, true};
    int reports() {
        int n = 0;
        for (const auto& m : messages())
            n += m.method == "trackEvent" && m.data == "Completed 0_3";
        return n;
    }
};

// The tenth argument is the opponent's gold: left out it is 100, given as 640 it is 640.
TEST_F(Location, NineArgumentsGiveTheOpponentOneHundredGold) {
    EXPECT_EQ(location.BackgroundIndex(), 2);
    EXPECT_EQ(location.PlayerCastleIndex(), 1);
    EXPECT_EQ(location.OpponentCastleIndex(), 4);
    EXPECT_EQ(location.StarsToUnlock(), 5);
    EXPECT_EQ(location.MissionText(), "Hold the pass");
    EXPECT_EQ(location.PlayerAvailableUnitTypes(), 3);
    EXPECT_EQ(location.PlayerStartGold(), 250);
    EXPECT_TRUE(location.ShowUnitActionsDarkBackground());
    EXPECT_EQ(location.OpponentStartGold(), 100);
    EXPECT_EQ(LocationInfo("0_1", 0, 0, 0, 0, "", 1, 100, false, 640).OpponentStartGold(), 640);
}

TEST_F(Location, CompletionLivesInThePreferencesStore) {
    EXPECT_FALSE(location.IsCompleted());
    location.setIsCompleted(true);
    EXPECT_EQ(world.prefs().getInt("0_3COMPLETE"), 1);
    EXPECT_TRUE(location.IsCompleted());
    EXPECT_TRUE(LocationInfo("0_3", 0, 0, 0, 0, "", 1, 1, false).IsCompleted()) << "same key";
    world.prefs().setInt("0_3COMPLETE", 2);
    EXPECT_FALSE(location.IsCompleted());
    location.setIsCompleted(false);
    // The fallback of -1 tells a stored 0 from a missing key, so clearing must write and not
    // erase.
    EXPECT_EQ(world.prefs().getInt("0_3COMPLETE", -1), 0);
}

TEST_F(Location, CompletionIsReportedOncePerDevice) {
    location.OnLogLevelComplete();
    EXPECT_EQ(world.prefs().getInt("LOG_COMPLETE0_3"), 1);
    // Clearing completion leaves the report mark alone, so finishing the level again sends
    // nothing, even through a new object.
    location.setIsCompleted(false);
    location.setIsCompleted(true);
    location.OnLogLevelComplete();
    LocationInfo("0_3", 0, 0, 0, 0, "", 1, 1, false).OnLogLevelComplete();
    EXPECT_EQ(reports(), 1);
    EXPECT_EQ(platform.trace().serviceCalls("TalkingData"),
              (std::vector<ServiceCall>{{"TalkingData", "event", {"Completed 0_3"}}}));
}

TEST_F(Location, OnlyAStoredOneCountsAsReported) {
    world.prefs().setInt("LOG_COMPLETE0_3", 2);
    location.OnLogLevelComplete();
    EXPECT_EQ(reports(), 1);
    // The odd value is replaced by 1, which stops further reports.
    EXPECT_EQ(world.prefs().getInt("LOG_COMPLETE0_3"), 1);
}

}  // namespace
}  // namespace sl::test
