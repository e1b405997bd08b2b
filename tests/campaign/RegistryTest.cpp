/*
 * Checks the static campaign table and the progress derived from it. A completed location is a
 * stored 1 under its own key, stars are the count of those in a zone, and the stars of one zone
 * decide whether the next is open. The tests complete locations by key, then compare stars, locks
 * and open locations. The last test hands a table record to the battle through CampaignSelection
 * and checks which parts of GameModel change.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "campaign/CampaignSelection.h"
#include "campaign/LocationMissionRegistry.h"
#include "model/ModelFixture.h"

namespace sl::test {
namespace {

using Registry = LocationMissionRegistry;

class RegistryTest : public ModelTest {
protected:
    // Turns a key such as "0_5" into zone 0 and location 5 and marks that record. A failed ASSERT
    // leaves only this helper, so the calling test still runs on after a bad key.
    void complete(const std::string& key) {
        std::int32_t zone = 0;
        std::int32_t location = 0;
        ASSERT_TRUE(Registry::ParseLocationKey(key, zone, location)) << key;
        Registry::GetLocationInfo(zone, location)->setIsCompleted(true);
    }
    // The open locations of a zone, as keys.
    static std::vector<std::string> open(std::int32_t zone) {
        std::vector<std::string> keys;
        // GetStarsMax serves as the number of locations, since each location gives one star. The
        // keys come out in table order, which the expected lists rely on.
        for (std::int32_t l = 0; l < Registry::GetStarsMax(zone); ++l) {
            if (!Registry::GetIsLocationLocked(zone, l))
                keys.push_back(Registry::LocationKey(zone, l));
        }
        return keys;
    }
};

TEST_F(RegistryTest, TheTableHasFourZonesOfTwentySevenLocations) {
    Registry::Init();
    Registry::Init();
    ASSERT_EQ(Registry::LocationInfoList().size(), 4u) << "a second Init adds nothing";
    // The sizes add up to 27. Zone 2 is the short one with six locations, which the range and key
    // tests below use.
    const std::vector<std::int32_t> sizes{7, 7, 6, 7};
    for (std::int32_t z = 0; z < 4; ++z) {
        EXPECT_EQ(Registry::GetStarsMax(z), sizes[static_cast<std::size_t>(z)]);
        for (std::int32_t l = 0; l < Registry::GetStarsMax(z); ++l)
            EXPECT_EQ(Registry::GetLocationInfo(z, l)->completeKey(),
                      Registry::LocationKey(z, l) + "COMPLETE");
    }
    EXPECT_EQ(Registry::ZoneNames()[2], "Alpha Centauri");
    const auto& x = *Registry::GetLocationInfo(3, 4);
    EXPECT_EQ(x.MissionText(), "The Xeyeagary Kingdom must fall!");
    EXPECT_EQ(x.OpponentStartGold(), 400) << "the one location with more opponent gold";
    EXPECT_EQ(Registry::GetLocationInfo(3, 5)->OpponentStartGold(), 100);
    const auto& dark = *Registry::GetLocationInfo(1, 3);
    EXPECT_TRUE(dark.ShowUnitActionsDarkBackground());
    EXPECT_EQ(dark.BackgroundIndex(), 15);
    EXPECT_EQ(dark.PlayerCastleIndex(), 0);
    EXPECT_EQ(Registry::GetLocationInfo(0, 0)->PlayerStartGold(), 500);
    EXPECT_EQ(Registry::GetLocationInfo(2, 0)->PlayerAvailableUnitTypes(), 10);
}

TEST_F(RegistryTest, AFreshInstallOpensOnlyTheFirstMission) {
    for (std::int32_t z = 0; z < 4; ++z) {
        EXPECT_EQ(Registry::GetStarsCount(z), 0);
        EXPECT_EQ(Registry::IsZoneLocked(z), z != 0) << z;
        EXPECT_FALSE(Registry::IsZoneUnlockedNotificationShowed(z));
    }
    EXPECT_EQ(open(0), std::vector<std::string>{"0_0"});
    EXPECT_TRUE(open(1).empty()) << "a locked zone opens none of its locations";
    complete("0_0");
    // One completion opens two further locations, not just the next one.
    EXPECT_EQ(open(0), (std::vector<std::string>{"0_0", "0_1", "0_2"}));
    // Asking whether a location is locked also asks about its zone, so the last message left by
    // open(0) concerns zone 0.
    EXPECT_EQ(infos.back(), "IsZoneLocked 0 = False");
}

TEST_F(RegistryTest, FiveStarsOfAZoneOpenTheNextOne) {
    for (const char* key : {"0_0", "0_1", "0_2", "0_3"})
        complete(key);
    EXPECT_EQ(Registry::GetStarsCount(0), 4);
    EXPECT_TRUE(Registry::IsZoneLocked(1)) << "four are not enough";
    EXPECT_TRUE(Registry::GetIsLocationLocked(1, 0));
    // Four completions are enough to open all seven locations of the zone, though not the next
    // zone.
    EXPECT_EQ(open(0), (std::vector<std::string>{"0_0", "0_1", "0_2", "0_3", "0_4", "0_5", "0_6"}));
    // The fifth star comes from 0_5 while 0_4 is still undone, so the five need not be
    // consecutive.
    complete("0_5");
    EXPECT_FALSE(Registry::IsZoneLocked(1));
    // A newly opened zone starts with three open locations, whereas a fresh install has only 0_0.
    EXPECT_EQ(open(1), (std::vector<std::string>{"1_0", "1_1", "1_2"}));
    EXPECT_TRUE(Registry::IsZoneLocked(2)) << "stars count only in their own zone";
    EXPECT_EQ(Registry::GetNeededStarsToUnlockZone(2), 5);
}

TEST_F(RegistryTest, CompletingTwiceKeepsOneStar) {
    complete("0_0");
    // Completion is a flag and not a counter, so the second call adds no star.
    complete("0_0");
    EXPECT_EQ(Registry::GetStarsCount(0), 1);
    // The castle battle's default record has the key of 0_1, so it shares that star.
    LocationInfo fallback("0_1", 0, 0, 0, 0, "Default", 6, 600, false);
    // Sets the flag through a separate object, yet the table's record for 0_1 reports it:
    // completion lives in the preferences under the shared key, not in the record.
    fallback.setIsCompleted(true);
    EXPECT_TRUE(Registry::GetLocationInfo(0, 1)->IsCompleted());
    EXPECT_EQ(Registry::GetStarsCount(0), 2);
    world.prefs().setInt("0_2COMPLETE", 2);
    EXPECT_EQ(Registry::GetStarsCount(0), 2) << "only a stored 1 is a star";
}

TEST_F(RegistryTest, TheZoneNoticeIsStoredPerZone) {
    Registry::SetZoneUnlockedNotificationShowed(1);
    // The zone number is appended to the key, so zone 1 ends in "SHOWED1" and does not affect zone
    // 2.
    EXPECT_EQ(world.prefs().getInt("ZONE_UNLOCKED_NOTIFICATION_SHOWED1"), 1);
    EXPECT_TRUE(Registry::IsZoneUnlockedNotificationShowed(1));
    EXPECT_FALSE(Registry::IsZoneUnlockedNotificationShowed(2));
    // As with stars, a stored value other than 1, here 3, does not count as shown.
    world.prefs().setInt("ZONE_UNLOCKED_NOTIFICATION_SHOWED2", 3);
    EXPECT_FALSE(Registry::IsZoneUnlockedNotificationShowed(2));
}

TEST_F(RegistryTest, LookupsOutsideTheTableAreRangeErrors) {
    EXPECT_THROW(Registry::GetLocationInfo(4, 0), std::out_of_range);
    EXPECT_THROW(Registry::GetLocationInfo(-1, 0), std::out_of_range);
    // Index 6 exists in the other zones but not in zone 2, whose locations end at 5. The bound is
    // therefore per zone.
    EXPECT_THROW(Registry::GetLocationInfo(2, 6), std::out_of_range);
    EXPECT_THROW(Registry::MinStarsToUnlockNextZone(5), std::out_of_range);
    // The star requirement accepts index 4, one past the last zone, and throws from 5 on.
    EXPECT_EQ(Registry::MinStarsToUnlockNextZone(4), 5);
    // A negative zone is answered as open instead of throwing as the record lookup does.
    EXPECT_FALSE(Registry::IsZoneLocked(-3)) << "no zone before the first";
}

TEST_F(RegistryTest, LocationKeysAreReadStrictly) {
    struct Case {
        const char* key;
        bool valid;
        std::int32_t zone, location;
    };
    // A key is valid only as two unsigned numbers joined by one underscore, both inside the table.
    // "2_5" passes and "2_6" fails because zone 2 has six locations; signs, missing parts, a third
    // part and a trailing space fail as well.
    for (const Case& c : std::vector<Case>{{"0_0", true, 0, 0},
                                           {"3_6", true, 3, 6},
                                           {"2_5", true, 2, 5},
                                           {"2_6", false, 0, 0},
                                           {"4_0", false, 0, 0},
                                           {"-1_0", false, 0, 0},
                                           {"0_-1", false, 0, 0},
                                           {"+1_0", false, 0, 0},
                                           {"0_", false, 0, 0},
                                           {"_1", false, 0, 0},
                                           {"01", false, 0, 0},
                                           {"0_1_2", false, 0, 0},
                                           {"0_1 ", false, 0, 0},
                                           {"", false, 0, 0}}) {
        // No valid key gives -9, so finding it afterwards shows that a failed parse did not write
        // to the output.
        std::int32_t zone = -9;
        std::int32_t location = -9;
        EXPECT_EQ(Registry::ParseLocationKey(c.key, zone, location), c.valid) << c.key;
        if (c.valid) {
            EXPECT_EQ(zone, c.zone) << c.key;
            EXPECT_EQ(location, c.location) << c.key;
        } else {
            EXPECT_EQ(zone, -9) << "left alone: " << c.key;
        }
    }
}

TEST_F(RegistryTest, HandingALocationToTheBattleLeavesTheFormationLevelAlone) {
    // A level unlike any index used below, so that an accidental overwrite would show.
    GameModel::SetLevel(9);
    CampaignSelection::Store(1, 4);
    ASSERT_TRUE(GameModel::LocationInfo);
    EXPECT_EQ(GameModel::LocationInfo, Registry::GetLocationInfo(1, 4)) << "the very same record";
    EXPECT_EQ(GameModel::CurrentZoneIndex, 1);
    EXPECT_EQ(GameModel::CurrentLocationIndex, 4);
    EXPECT_EQ(GameModel::Level(), 9);
    // Zone 0 ends at location 6, so the lookup throws. The selection made before must survive,
    // which means the lookup has to come before the location index is assigned.
    EXPECT_THROW(CampaignSelection::Store(0, 7), std::out_of_range);
    EXPECT_EQ(GameModel::CurrentLocationIndex, 4) << "a bad location changes nothing";
}

}  // namespace
}  // namespace sl::test
