/*
 * Checks how a campaign's JSON text becomes zones, locations and mission plans, and what remains
 * when it cannot be read. The text tests splice one record into a small valid campaign and hand it
 * to parse(), which either fills the caller's file or returns false with an error and leaves the
 * file as it was. The asset test reads the game's own data through load(). The last fixture puts a
 * bad file, or none, into a scratch folder, queries the registry in a world rooted there and
 * counts the errors logged.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "campaign/CampaignFile.h"
#include "campaign/LocationMissionRegistry.h"
#include "model/ModelFixture.h"

namespace sl::test {
namespace {

// A campaign of four one-location zones whose first location is `first` (a JSON record).
std::string campaign(const std::string& first) {
    // The filler record leaves out "mission" and "opponentStartGold", so zones 1 to 3 also show
    // what a location reads as when its optional fields are absent. Zone 2, for example, gets the
    // key "2_0".
    auto location = [](int zone) {
        return R"({"key": ")" + std::to_string(zone) +
               R"(_0", "backgroundIndex": 0, "playerCastleIndex": 0, "opponentCastleIndex": 0,
                 "starsToUnlock": 0, "missionText": "", "playerAvailableUnitTypes": 2,
                 "playerStartGold": 100, "showUnitActionsDarkBackground": false})";
    };
    std::string text = R"({"zones": [)";
    for (int zone = 0; zone < 4; ++zone) {
        // The separator goes before each zone but the first, since JSON allows no trailing comma.
        text += zone ? ", " : "";
        text += R"({"name": "Z", "locations": [)" + (zone ? location(zone) : first) + "]}";
    }
    return text + "]}";
}

// The values differ from those of the filler records and from each other where fields could be
// confused: the player's castle is 1 and the opponent's 2, the gold 250 and 400. "mission" has to
// stay the last field, because withMission() cuts the record there.
const char* const kFirst =
    R"({"key": "0_0", "backgroundIndex": 3, "playerCastleIndex": 1, "opponentCastleIndex": 2,
        "starsToUnlock": 0, "missionText": "Go", "playerAvailableUnitTypes": 4,
        "playerStartGold": 250, "showUnitActionsDarkBackground": true, "opponentStartGold": 400,
        "mission": {"destroyCastle": false, "killEnemies": 5, "opponentUnits": ["Goblin"],
                    "enemyCastleLives": 250}})";

TEST(CampaignFileText, ReadsZonesLocationsAndTheirPlans) {
    CampaignFile file;
    std::string error;
    ASSERT_TRUE(CampaignFile::parse(campaign(kFirst), "test", file, error)) << error;
    ASSERT_EQ(file.zones.size(), 4u);
    const CampaignFile::Location* first = file.find("0_0");
    ASSERT_NE(first, nullptr);
    const LocationInfo record = first->record();
    EXPECT_EQ(record.prefsUniqueName(), "0_0");
    EXPECT_EQ(record.BackgroundIndex(), 3);
    EXPECT_EQ(record.OpponentCastleIndex(), 2);
    EXPECT_EQ(record.PlayerAvailableUnitTypes(), 4);
    EXPECT_TRUE(record.ShowUnitActionsDarkBackground());
    EXPECT_EQ(record.OpponentStartGold(), 400);
    ASSERT_TRUE(first->mission);
    EXPECT_FALSE(first->mission->destroyCastle);
    EXPECT_EQ(first->mission->killEnemies, 5);
    EXPECT_EQ(first->mission->opponentUnits, std::vector<UnitTypes>{UnitTypes::Goblin});
    EXPECT_EQ(first->mission->enemyCastleLives, 250.0f);
    const CampaignFile::Location* other = file.find("1_0");
    ASSERT_NE(other, nullptr);
    // Zone 1 holds a filler record without "opponentStartGold", so the default has to appear here.
    EXPECT_EQ(other->record().OpponentStartGold(), LocationInfo::kDefaultOpponentStartGold);
    EXPECT_FALSE(other->mission) << "a location may leave its plan to the scene";
    // "1_1" has the form of a key, but zone 1 has one location, "1_0". "x" is no key at all. Both
    // are answered with null, not with an error.
    EXPECT_EQ(file.find("1_1"), nullptr);
    EXPECT_EQ(file.find("x"), nullptr);
}

TEST(CampaignFileText, APlanLeftShortDestroysTheCastle) {
    CampaignFile file;
    std::string error;
    std::string first = kFirst;
    // The 23 characters run from the opening quote through the comma, so the object still starts
    // with a field and not with a stray comma. The space left behind means nothing in JSON.
    first.replace(first.find(R"("destroyCastle": false, )"), 23, "");
    ASSERT_TRUE(CampaignFile::parse(campaign(first), "test", file, error)) << error;
    // The same record with the field set to false reads as false in the test above, so the true
    // here can come only from the default.
    EXPECT_TRUE(file.find("0_0")->mission->destroyCastle);
}

struct BadCase {
    const char* what;
    // An owned string, because many cases build their text at run time. The two pointers beside it
    // refer to literals, which last as long as the program.
    std::string text;
    const char* says;  // a part of the error
};

class CampaignFileFaults : public ::testing::TestWithParam<BadCase> {};

// Keeps the first record up to its "mission" field, then adds the given object and the brace that
// closes the record. The other fields stay valid, so an error can come only from the mission
// passed in.
std::string withMission(const std::string& mission) {
    std::string first = kFirst;
    const std::size_t at = first.find(R"("mission": )");
    return campaign(first.substr(0, at) + R"("mission": )" + mission + "}");
}

// Each case pairs a text with the part of the message that tells it apart, in most cases the path
// to the faulty value. The key case replaces characters 9 to 11 of the first record, which are the
// 0_0 between the quotes; a change to the start of that record would shift them.
INSTANTIATE_TEST_SUITE_P(
    RefusedWhole, CampaignFileFaults,
    ::testing::Values(
        BadCase{"not JSON", "{", "test: not valid JSON"},
        BadCase{"a list", "[1, 2]", "test: /: expected a record"},
        BadCase{"three zones", R"({"zones": [{"name": "a", "locations": []}]})",
                "/zones: expected 4 zones"},
        BadCase{"negative time", withMission(R"({"timeSeconds": -4})"),
                "/mission: expected numbers"},
        BadCase{"unknown field", withMission(R"({"killEnemies": 3, "speed": 2})"),
                "/mission/speed: unknown field"},
        BadCase{"a bank for the opponent, which starts every battle with 100",
                withMission(R"({"opponentStartGold": 900})"),
                "/mission/opponentStartGold: unknown field"},
        BadCase{"min above max",
                withMission(R"({"opponentBuildAddMin": 9, "opponentBuildAddMax": 2})"),
                "\"opponentBuildAddMin\" is above"},
        BadCase{"unknown unit kind", withMission(R"({"opponentUnits": ["Dragon"]})"),
                "/mission/opponentUnits/0: unknown member \"Dragon\""},
        BadCase{"a key out of place", campaign(std::string(kFirst).replace(9, 3, "0_1")),
                "/zones/0/locations/0: the location here is \"0_0\", not \"0_1\""},
        BadCase{"a field missing", campaign(R"({"key": "0_0"})"), "has no \"backgroundIndex\""}));

TEST_P(CampaignFileFaults, AreAClearErrorAndReadNothing) {
    const BadCase& c = GetParam();
    CampaignFile file;
    // Two empty zones act as a marker: a parse that cleared the file would leave 0 and one that
    // filled it would leave 4, so finding 2 afterwards shows that the output was not touched.
    file.zones.resize(2);
    std::string error;
    EXPECT_FALSE(CampaignFile::parse(c.text, "test", file, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(file.zones.size(), 2u) << "left alone";
}

TEST(CampaignFileAssets, EveryMissionOfTheGameReadsCleanlyAndCanBeWon) {
    CampaignFile file;
    std::string error;
    ASSERT_TRUE(CampaignFile::load(SIEGELINE_ASSETS_DIR, file, error)) << error;
    // The number of locations in each zone, 27 in all. It has to change together with the campaign
    // data, or the size check below stops the test.
    const std::int32_t locations[] = {7, 7, 6, 7};
    for (std::int32_t zone = 0; zone < 4; ++zone) {
        ASSERT_EQ(file.zones[static_cast<std::size_t>(zone)].locations.size(),
                  static_cast<std::size_t>(locations[zone]));
        for (std::int32_t l = 0; l < locations[zone]; ++l) {
            const std::string key = CampaignFile::Key(zone, l);
            const CampaignFile::Location* location = file.find(key);
            // A fatal check, because the next line dereferences the plan.
            ASSERT_TRUE(location && location->mission) << key;
            const MissionPlan& o = *location->mission;
            // One goal is enough. A kill count or a time of 0 does not count as a goal, so a plan
            // with all three unset fails here.
            EXPECT_TRUE(o.destroyCastle || o.killEnemies >= 1 || o.timeSeconds >= 1)
                << key << " can be won";
            EXPECT_FALSE(o.opponentUnits.empty()) << key;
        }
    }
}

// The registry and the command line on a world whose campaign file is broken or missing.
class BrokenCampaign : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Within one process the destructor empties the path before the next test, which the
    // missing-file test relies on.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("siegeline-campaign-" + std::to_string(::getpid()));
    std::vector<std::string> errors;

    BrokenCampaign() { std::filesystem::create_directories(folder); }
    ~BrokenCampaign() override {
        // With an error code, remove_all reports a filesystem failure through it and does not
        // throw; an exception leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void write(const std::string& text) {
        std::filesystem::create_directories(folder / "campaign");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the registry reads it. Opening a stream creates no folders, hence the
        // line above.
        std::ofstream(folder / CampaignFile::kFile) << text;
    }
    // Runs the same queries for both kinds of broken campaign. The errors outlive the world made
    // here because they are kept in the fixture, where the tests count them afterwards.
    void queryTheRegistry() {
        World world{WorldOptions{folder.string(), 1}};
        // The registry calls below name no world, so the scope is opened before the first of them.
        World::Scope scope{world};
        world.log().setStderrEnabled(false);
        // Attached before Init() so that the error from loading is caught. It stays attached
        // during the queries, so a later one that logged the failure again would raise the count
        // above one.
        world.log().addListener([this](LogLevel level, std::string_view text) {
            if (level >= LogLevel::Error)
                errors.emplace_back(text);
        });
        LocationMissionRegistry::Init();
        EXPECT_EQ(LocationMissionRegistry::LocationInfoList().size(), 4u);
        // The four zones exist even without data: each offers 0 stars, and zone 0 alone is open.
        for (std::int32_t zone = 0; zone < 4; ++zone) {
            EXPECT_EQ(LocationMissionRegistry::GetStarsMax(zone), 0);
            EXPECT_EQ(LocationMissionRegistry::IsZoneLocked(zone), zone != 0);
        }
        std::int32_t z = 0;
        std::int32_t l = 0;
        // The key is well formed, but no location stands behind it, so parsing it fails too.
        EXPECT_FALSE(LocationMissionRegistry::ParseLocationKey("0_0", z, l));
        EXPECT_THROW((void)LocationMissionRegistry::GetLocationInfo(0, 0), std::out_of_range);
        EXPECT_EQ(CampaignFile::of(world).find("0_0"), nullptr);
    }
};

TEST_F(BrokenCampaign, AMissingFileLeavesEmptyZonesAndOneError) {
    queryTheRegistry();
    // Fatal, so that errors[0] is not read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot read the campaign"), std::string::npos) << errors[0];
}

TEST_F(BrokenCampaign, ACorruptFileLeavesEmptyZonesAndOneError) {
    // The key is the number 3 where a string belongs. There is also one zone in place of four, yet
    // the error has to name the key.
    write(R"({"zones": [{"name": "a", "locations": [{"key": 3}]}]})");
    queryTheRegistry();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/zones/0/locations/0/key: expected a string"), std::string::npos)
        << errors[0];
}

}  // namespace
}  // namespace sl::test
