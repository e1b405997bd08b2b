/*
 * Checks the real "Game" templates for the troop manager and the unit bar against the unit
 * catalogue, and then against the production code that reads them. The fixture fills the static
 * catalogue, the helpers instantiate one template and run frames until its set-up is done, and the
 * tests read the resulting components. Tests that depend on the level or the mission record set it
 * before instantiating, because set-up reads that shared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ProductionFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "model/UnitTypes.h"
#include "model/UnitsRegistry.h"
#include "production/ButtonSelectCharacter.h"
#include "production/UnitsSelectUI.h"
#include "production/buttonStats.h"

namespace sl::test {
namespace {

// The formation battle's production data as the "Game" scene nests it.
class ProductionData : public ProductionTest {
protected:
    ProductionData() {
        UnitsRegistry::Init();
        world.screen() = Screen{1280, 720, 96};
    }
    // UnitsInfo is static and would outlive the fixture, so it is emptied here to keep one test's
    // catalogue from reaching the next.
    ~ProductionData() override { UnitsRegistry::UnitsInfo.clear(); }

    CharacterManager& dataManager() {
        GameObject* o = world.instantiate("Game/CharacterManager", Vec3(0));
        EXPECT_NE(o, nullptr) << world.templates().lastError();
        frames(1);
        return *o->getComponent<CharacterManager>();
    }
    UnitsSelectUI& dataBar() {
        Canvas& canvas = world.createObject("Canvas").addComponent<Canvas>();
        canvas.referenceResolution = Vec2(1280, 720);
        GameObject* bar = world.instantiate("Game/UnitsBar", Vec3(0));
        EXPECT_NE(bar, nullptr) << world.templates().lastError();
        bar->transform().setParent(&canvas.transform(), false);
        // Two frames are needed: set-up runs first and the price labels follow 0.01 s later, which
        // is less than one 1/60 s frame.
        frames(2);
        return *bar->getComponent<UnitsSelectUI>();
    }
};

TEST_F(ProductionData, RowsAreTheCatalogueKindsAtCataloguePrices) {
    CharacterManager& m = dataManager();
    // Stops the test on a wrong size, since the fixed rows below index up to 9.
    ASSERT_EQ(m.troops.size(), 10u);
    // Rows the production code singles out: sounds, tutorial counters, the mounted scale.
    const std::pair<std::size_t, UnitTypes> fixedRows[] = {
        {0, UnitTypes::GoldMiner}, {1, UnitTypes::UnarmedKnight}, {4, UnitTypes::Giant},
        {5, UnitTypes::Goblin},    {6, UnitTypes::Bot},           {7, UnitTypes::Wizard},
        {9, UnitTypes::Cavalry}};
    for (const auto& [row, kind] : fixedRows)
        EXPECT_EQ(m.troops[row].deployableTroops.path, UnitsRegistry::UnitsInfo[kind].PrefabPath);
    std::set<std::string> kinds;
    for (const Troop& troop : m.troops) {
        SCOPED_TRACE(troop.deployableTroops.path);
        EXPECT_TRUE(troop.deployableTroops);
        bool catalogued = false;
        // Random ends the loop and is not looked up itself, so only the kinds numbered below it
        // count as catalogued.
        for (int k = 0; k < static_cast<int>(UnitTypes::Random); ++k) {
            const UnitInfo& info = UnitsRegistry::UnitsInfo[static_cast<UnitTypes>(k)];
            if (info.PrefabPath == troop.deployableTroops.path) {
                catalogued = true;
                EXPECT_EQ(troop.troopCosts, info.TroopCosts);
                EXPECT_FLOAT_EQ(troop.buildTime, static_cast<float>(info.BuildTime));
            }
        }
        EXPECT_TRUE(catalogued);
        kinds.insert(troop.deployableTroops.path);
    }
    // A set drops repeats, so equal sizes prove that no two rows share a prefab: ten rows with one
    // repeated would leave nine paths.
    EXPECT_EQ(kinds.size(), m.troops.size());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProductionData, UnitBarChoosesEveryRowOnceUnlockingOneKindEveryLevelOrTwo) {
    UnitsSelectUI& bar = dataBar();
    ASSERT_EQ(bar._unitsButtons.size(), 10u);
    ASSERT_EQ(bar._unitUnlockLevel.size(), bar._unitsButtons.size());
    EXPECT_EQ(bar._unitUnlockLevel.front(), 1);
    EXPECT_LE(bar._unitUnlockLevel.back(), 12);
    // Ten levels starting at 1 have nine steps, so steps of 1 alone end at 10. The limit of 12
    // above therefore leaves room for at most two steps of 2.
    for (std::size_t k = 1; k < bar._unitUnlockLevel.size(); ++k) {
        const int step = bar._unitUnlockLevel[k] - bar._unitUnlockLevel[k - 1];
        EXPECT_GE(step, 1);
        EXPECT_LE(step, 2);
    }
    std::set<std::int32_t> rowsChosen;
    for (const ObjectRef& b : bar._unitsButtons)
        rowsChosen.insert(b->getComponent<ButtonSelectCharacter>()->index);
    // Ten buttons giving ten different rows means that no row is missing or chosen twice.
    EXPECT_EQ(rowsChosen, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(ProductionData, AtLevelOneOnlyTheFirstKindCanBeChosen) {
    GameModel::SetLevel(1);
    CharacterManager& m = dataManager();
    UnitsSelectUI& bar = dataBar();
    std::size_t open = 0;
    for (const ObjectRef& b : bar._unitsButtons) {
        // Locking removes the Button component, so counting the components that remain counts the
        // unlocked kinds.
        if (b->getComponent<Button>())
            ++open;
    }
    EXPECT_EQ(open, 1u);
    const ObjectRef& first = bar._unitsButtons.front();
    const auto* choice = first->getComponent<ButtonSelectCharacter>();
    EXPECT_EQ(choice->_priceText->text, std::to_string(m.GetUnitPrice(choice->index)));
    EXPECT_TRUE(first->transform().find("Square")->gameObject().activeSelf());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProductionData, ProductionButtonTemplateServesTheTrainingQueue) {
    // Has to precede the manager: the record's 3 available unit types decide how many production
    // buttons are made.
    useMissionRecord(3);
    world.createObject("Character buttons");
    CharacterManager& m = dataManager();
    m.addCharacterButtons();
    frames(1);
    ASSERT_EQ(m.characterButtonStatsList.size(), 3u);
    GameModel::Gold = 1000;
    ASSERT_TRUE(m.troops[1].button->getComponent<Button>()->click());
    // The queue holds troop row indices, not unit kinds, so one click on row 1 leaves a single 1.
    EXPECT_EQ(m.buildQueue, std::vector<std::int32_t>{1});
    const buttonStats* stats = m.characterButtonStatsList[1].get();
    EXPECT_TRUE(stats->BuildQueueVisuals->activeSelf());
    EXPECT_EQ(stats->BuildQueueText->text, "1");
    EXPECT_FALSE(stats->stats->activeSelf());
    EXPECT_EQ(
        m.troops[1].button->transform().find("Price")->gameObject().getComponent<Text>()->text,
        "30");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace sl::test
