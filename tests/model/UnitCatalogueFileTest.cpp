/*
 * Checks the reader of the unit catalogue, a JSON text giving each unit's kind, price and build
 * time, and the registry's behaviour when there is no such file. `parse` is tried on literal
 * texts: it fills the object it is given, or returns false with an error and leaves that object as
 * it was. The last test goes through a world instead, and the registry there ends up built but
 * empty.
 */
#include <string>

#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/UnitCatalogueFile.h"

namespace sl::test {
namespace {

TEST(UnitCatalogueText, ReadsKindsPricesAndBuildTimesInOrder) {
    UnitCatalogueFile file;
    std::string error;
    ASSERT_TRUE(UnitCatalogueFile::parse(R"({"units": [
        {"kind": "Giant", "troopCosts": 120, "buildTime": 7},
        {"kind": "GoldMiner", "troopCosts": 45, "buildTime": 6}]})",
                                         "test", file, error))
        << error;
    ASSERT_EQ(file.units.size(), 2u);
    EXPECT_EQ(file.units[0].kind, UnitTypes::Giant);
    const UnitInfo giant = file.units[0].info();
    // The path does not stand in the JSON; it follows from the kind.
    EXPECT_EQ(giant.PrefabPath, "Units/Giant");
    EXPECT_EQ(giant.TroopCosts, 120);
    EXPECT_EQ(giant.BuildTime, 7);
    // Compared by address: the result points into `units`, so it is good only until that vector
    // changes.
    EXPECT_EQ(file.findByPrefab("Units/GoldMiner"), &file.units[1]);
    EXPECT_EQ(file.findByPrefab("Units/Archer"), nullptr);
    // Giant is listed, but under Units/, so the folder has to match as well as the name.
    EXPECT_EQ(file.findByPrefab("Test/Giant"), nullptr);
}

struct BadCase {
    const char* text;
    const char* says;
};

class UnitCatalogueFaults : public ::testing::TestWithParam<BadCase> {};

// Bot appears twice with different prices, and neither entry wins: the whole text is refused. A
// price of 0 is allowed by the message, so -1 is the nearest bad one.
INSTANTIATE_TEST_SUITE_P(
    RefusedWhole, UnitCatalogueFaults,
    ::testing::Values(
        BadCase{"{", "not valid JSON"},
        BadCase{R"({"units": [{"kind": "Dragon", "troopCosts": 1, "buildTime": 1}]})",
                "/units/0/kind: unknown member \"Dragon\""},
        BadCase{R"({"units": [{"kind": "Skeleton", "troopCosts": 1, "buildTime": 1}]})",
                "/units/0: Skeleton is never trained"},
        BadCase{R"({"units": [{"kind": "Bot", "troopCosts": 1, "buildTime": 1},
                              {"kind": "Bot", "troopCosts": 2, "buildTime": 1}]})",
                "/units/1: Bot is listed twice"},
        BadCase{R"({"units": [{"kind": "Bot", "troopCosts": -1, "buildTime": 1}]})",
                "expected a price and a build time from 0"},
        BadCase{R"({"units": [{"kind": "Bot", "buildTime": 1}]})", "has no \"troopCosts\""},
        BadCase{R"({"units": [{"kind": "Bot", "troopCosts": 1, "buildTime": 1.5}]})",
                "/units/0/buildTime: expected an integer"}));

TEST_P(UnitCatalogueFaults, AreAClearErrorAndReadNothing) {
    UnitCatalogueFile file;
    // Three entries put in beforehand show whether a failed parse touches the object. In the
    // "listed twice" case the first unit is good, and even that one must not get in.
    file.units.resize(3);
    std::string error;
    EXPECT_FALSE(UnitCatalogueFile::parse(GetParam().text, "test", file, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
    EXPECT_EQ(file.units.size(), 3u) << "left alone";
}

TEST(UnitCatalogueText, AWorldWithoutTheFileTrainsNothingAndSaysSo) {
    World world{WorldOptions{std::string(SIEGELINE_TEST_DATA) + "/net", 1}};
    World::Scope scope{world};
    std::vector<std::string> errors;
    world.log().setStderrEnabled(false);
    world.log().addListener([&errors](LogLevel level, std::string_view text) {
        if (level >= LogLevel::Error)
            errors.emplace_back(text);
    });
    UnitsRegistry::Init();
    // The second call must not try the file again, although the first attempt failed; the single
    // error below shows it.
    UnitsRegistry::Init();
    EXPECT_TRUE(UnitsRegistry::UnitsInfo.built());
    EXPECT_EQ(UnitsRegistry::UnitsInfo.size(), 0u);
    ASSERT_EQ(errors.size(), 1u) << "read once per world";
    EXPECT_NE(errors[0].find("cannot read the unit catalogue"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace sl::test
