/*
 * Compares the unit registry with a table held in the test, then covers rebuilding, refused
 * lookups and the reading of enums and production rows from data. The registry is static and has
 * to be filled by Init before a lookup succeeds. Refused lookups are checked twice over, by the
 * exception and by the error list that the ModelTest fixture collects from the world's log.
 */
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/Troop.h"
#include "model/UnitLookupError.h"
#include "model/TwoPlayerTroop.h"

namespace sl::test {
namespace {

struct Entry {
    UnitTypes kind;
    const char* path;
    int costs;
    int buildTime;
};

// The catalogue as the game design fixes it.
const Entry kCatalogue[] = {
    {UnitTypes::GoldMiner, "Units/GoldMiner", 45, 6},
    {UnitTypes::UnarmedKnight, "Units/UnarmedKnight", 30, 6},
    {UnitTypes::Archer, "Units/Archer", 70, 7},
    {UnitTypes::Giant, "Units/Giant", 120, 7},
    {UnitTypes::Goblin, "Units/Goblin", 20, 8},
    {UnitTypes::Bot, "Units/Bot", 300, 9},
    {UnitTypes::Wizard, "Units/Wizard", 100, 11},
    {UnitTypes::ShieldKnight, "Units/ShieldKnight", 80, 12},
    {UnitTypes::Cavalry, "Units/Cavalry", 150, 9},
    {UnitTypes::GoblinCavalry, "Units/GoblinCavalry", 180, 11},
    {UnitTypes::EnemyViking, "Units/EnemyViking", 30, 6},
    {UnitTypes::GoldMinerAlien, "Units/GoldMinerAlien", 45, 6},
    {UnitTypes::BotAlien, "Units/BotAlien", 300, 9},
    {UnitTypes::GoblinAlien, "Units/GoblinAlien", 20, 8},
    {UnitTypes::GiantAlien, "Units/GiantAlien", 120, 7},
};

using Catalogue = ModelTest;

TEST_F(Catalogue, InitFillsTheFifteenTrainableKindsInOrder) {
    UnitsRegistry::Init();
    // The sizes must match before the loop, since it advances the registry iterator once per table
    // row without checking for the end.
    ASSERT_EQ(UnitsRegistry::UnitsInfo.size(), std::size(kCatalogue));
    auto it = UnitsRegistry::UnitsInfo.entries().begin();
    for (const Entry& e : kCatalogue) {
        SCOPED_TRACE(e.path);
        EXPECT_EQ(it->first, e.kind);
        // Order is checked through the iterator and values through a lookup by kind, so both ways
        // into the registry are covered.
        const UnitInfo& info = UnitsRegistry::UnitsInfo[e.kind];
        EXPECT_EQ(info.PrefabPath, e.path);
        EXPECT_EQ(info.TroopCosts, e.costs);
        EXPECT_EQ(info.BuildTime, e.buildTime);
        ++it;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(Catalogue, RebuildingGivesTheSameCatalogueOnce) {
    UnitsRegistry::Init();
    const auto first = UnitsRegistry::UnitsInfo.entries();
    UnitsRegistry::Init();
    // A second Init that appended its rows would give 30 entries here instead of 15.
    ASSERT_EQ(UnitsRegistry::UnitsInfo.size(), first.size());
    for (const auto& [kind, info] : first) {
        EXPECT_EQ(UnitsRegistry::UnitsInfo[kind].PrefabPath, info.PrefabPath);
        EXPECT_EQ(UnitsRegistry::UnitsInfo[kind].TroopCosts, info.TroopCosts);
    }
}

TEST_F(Catalogue, KindsWithoutEntriesAreRefusedWithALoggedError) {
    UnitsRegistry::Init();
    for (UnitTypes kind : {UnitTypes::Random, UnitTypes::Skeleton}) {
        // Cleared for each kind, so that the count of one below belongs to this kind alone.
        errors.clear();
        // contains and find answer a missing kind with false and null, the subscript with an
        // exception, and the three calls together log one error.
        EXPECT_FALSE(UnitsRegistry::UnitsInfo.contains(kind));
        EXPECT_EQ(UnitsRegistry::UnitsInfo.find(kind), nullptr);
        EXPECT_THROW((void)UnitsRegistry::UnitsInfo[kind], UnitLookupError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(unitTypeName(kind)), std::string::npos) << errors[0];
    }
}

TEST_F(Catalogue, LookupBeforeInitIsRefused) {
    EXPECT_FALSE(UnitsRegistry::UnitsInfo.built());
    EXPECT_THROW((void)UnitsRegistry::UnitsInfo[UnitTypes::Archer], UnitLookupError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("before UnitsRegistry::Init"), std::string::npos) << errors[0];
}

TEST_F(Catalogue, KindsAreNamedByMemberInData) {
    for (std::size_t i = 0; i < EnumTraits<UnitTypes>::names.size(); ++i) {
        LoadContext ctx;
        UnitTypes kind{};
        ASSERT_TRUE(
            FieldCodec<UnitTypes>::read(std::string(EnumTraits<UnitTypes>::names[i]), kind, ctx));
        // Names are indexed by enum value, so the name at index i must read back as the kind whose
        // value is i.
        EXPECT_EQ(static_cast<std::size_t>(kind), i);
    }
    LoadContext ctx;
    TacticTypes tactic{};
    ASSERT_TRUE(FieldCodec<TacticTypes>::read("Attack", tactic, ctx));
    EXPECT_EQ(tactic, TacticTypes::Attack);
    EXPECT_FALSE(FieldCodec<TacticTypes>::read("Charge", tactic, ctx));
}

TEST_F(Catalogue, ProductionRowsReadFromData) {
    LoadContext ctx;
    ctx.templates = &world.templates();
    Troop row;
    ASSERT_TRUE(FieldCodec<Troop>::read(
        {{"troopCosts", 70}, {"buttonImage", "archer"}, {"buildTime", 6.5}}, row, ctx))
        << ctx.error;
    EXPECT_EQ(row.troopCosts, 70);
    EXPECT_EQ(row.buttonImage, "archer");
    EXPECT_FLOAT_EQ(row.buildTime, 6.5f);
    // troop is a separate type from Troop: buildTime is read into Troop above but is an unknown
    // field here, and the reason lands in the context.
    troop netRow;
    EXPECT_FALSE(FieldCodec<troop>::read({{"buildTime", 1}}, netRow, ctx));
    EXPECT_NE(ctx.error.find("unknown field"), std::string::npos);
}

}  // namespace
}  // namespace sl::test
