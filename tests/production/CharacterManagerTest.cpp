/*
 * Exercises the CharacterManager from button press to finished unit: payment, the build queue with
 * its badges and progress, direct placement on a slot, and the refusals. Gold, the tactic, the win
 * and defeat flags and the tutorial counters are static state that the tests set and read
 * directly. One fixture adds real production buttons built from a template; another runs the same
 * payment checks through both the queue and the slot. Rows are indices into the troop list, with
 * prices of 10, 20, 30, 40 and 50 for rows 0 to 4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "ProductionFixture.h"
#include "engine/Button.h"
#include "engine/Cursor.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Outline.h"
#include "engine/PhysicsSystem.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "production/buttonStats.h"

namespace sl::test {
namespace {

// A production button as the training queue copies it: price label first, then the progress
// slider, then the badge holder with its hidden stats panel.
const char* kButtonJson = R"({
    "name": "Button",
    "components": [{"type": "Image"}, {"type": "Button"}, {"type": "Outline"}],
    "children": [
        {"name": "Price", "components": [{"type": "Text"}]},
        {"name": "Progress", "components": [{"type": "Slider"}]},
        {"name": "Holder",
         "components": [{"type": "buttonStats", "BuildQueueVisuals": "Holder/Badge",
                         "BuildQueueText": "Holder/Badge/Count"}],
         "children": [{"name": "Stats"},
                      {"name": "Badge", "children": [{"name": "Count",
                                                      "components": [{"type": "Text"}]}]}]}]})";

// Drives the queue through its buttons, so the path from click to row is tested along with the
// queue itself. Slider and badge lists are indexed by row, like the troop list.
class TrainingQueue : public ProductionTest {
protected:
    Template buttonTemplate{"Test/Button", {nlohmann::json::parse(kButtonJson)}};

    // Three production buttons; row 2 takes 0.21 s (13 frames), the others 1 s.
    CharacterManager& trainer(float row2BuildTime = 0.21f) {
        // The record makes three rows available, which limits how many buttons are created.
        useMissionRecord(3);
        // The buttons are attached below this object, so it has to exist before
        // addCharacterButtons runs.
        world.createObject("Character buttons");
        auto troops = rows();
        troops[2].buildTime = row2BuildTime;
        CharacterManager& m = manager(std::move(troops));
        m.button = ref(buttonTemplate);
        m.addCharacterButtons();
        frames(1);  // the badge holders' set-up
        return m;
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test runs on.
    void press(CharacterManager& m, int row) {
        GameObject* b = m.troops[static_cast<std::size_t>(row)].button.get();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->getComponent<Button>()->click());
    }
    GameObject* badge(CharacterManager& m, int row) {
        return m.characterButtonStatsList[static_cast<std::size_t>(row)]->BuildQueueVisuals.get();
    }
    std::string badgeText(CharacterManager& m, int row) {
        return m.characterButtonStatsList[static_cast<std::size_t>(row)]->BuildQueueText->text;
    }
};

TEST_F(TrainingQueue, ButtonsAreNamedByRowAndShowThePrice) {
    CharacterManager& m = trainer();
    // One slider and one badge holder per button; the indexing in the loop depends on it.
    ASSERT_EQ(m.characterBuildSliders.size(), 3u);
    ASSERT_EQ(m.characterButtonStatsList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        GameObject* b = m.troops[static_cast<std::size_t>(i)].button.get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name(), std::to_string(i));
        EXPECT_EQ(b->transform().parent(), &world.find("Character buttons")->transform());
        EXPECT_EQ(b->transform().find("Price")->gameObject().getComponent<Text>()->text,
                  std::to_string(m.troops[static_cast<std::size_t>(i)].troopCosts));
        // Badge, progress slider and stats panel all start hidden and appear when there is
        // something to show.
        EXPECT_FALSE(badge(m, i)->activeSelf());
        EXPECT_FALSE(
            m.characterBuildSliders[static_cast<std::size_t>(i)]->gameObject().activeSelf());
        EXPECT_FALSE(b->transform().find("Holder/Stats")->gameObject().activeSelf());
    }
    EXPECT_EQ(m.troops[3].button.get(), nullptr);  // only the mission's available rows
}

// The row comes back from the button's name; a renamed button trains nothing and says why.
TEST_F(TrainingQueue, ARenamedButtonTrainsNothingAndSaysWhy) {
    CharacterManager& m = trainer();
    GameModel::Gold = 1000;
    // The click still arrives; it is the conversion of the name to a row that fails, before gold
    // or queue are touched.
    m.troops[2].button->setName("two");
    press(m, 2);
    EXPECT_EQ(GameModel::Gold, 1000);
    EXPECT_TRUE(m.buildQueue.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "production button \"two\" is not named by a row number");
}

// With highlighting on, choosing a row lights the button the event system has selected and
// only that one.
TEST_F(TrainingQueue, ChoosingARowLightsOnlyTheSelectedButton) {
    CharacterManager& m = trainer();
    m.highlightSelectedButton = true;
    const auto lit = [&](int row) {
        return m.troops[static_cast<std::size_t>(row)].button->getComponent<Outline>()->enabled();
    };
    // Row 0 follows row 2, so the second round also proves that the earlier button goes dark
    // again.
    for (int row : {2, 0}) {
        // The selection is set first because the highlight follows the event system's selected
        // button, not the row passed to selectUnit.
        world.system<EventSystem>().setSelected(
            m.troops[static_cast<std::size_t>(row)].button.get());
        m.selectUnit(row);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lit(i), i == row) << "row " << row << ", button " << i;
    }
}

TEST_F(TrainingQueue, ThreePressesOnOneRowChargeThriceAndCountDownTheBadge) {
    CharacterManager& m = trainer();
    GameModel::Gold = 1000;
    for (int i = 0; i < 3; ++i)
        press(m, 2);
    // Payment is taken at the press, not when a unit starts or finishes: 1000 - 90 = 910.
    EXPECT_EQ(GameModel::Gold, 1000 - 3 * 30);
    EXPECT_EQ(m.buildQueue, (std::vector<std::int32_t>{2, 2, 2}));
    EXPECT_TRUE(badge(m, 2)->activeSelf());
    EXPECT_EQ(badgeText(m, 2), "3");
    EXPECT_TRUE(m.characterBuildSliders[2]->gameObject().activeSelf());

    // Each unit takes its own 13 frames at the head of the queue.
    const char* expectedBadges[] = {"2", "1"};
    // Twelve frames must not be enough and the thirteenth must be, for each unit in turn. Time
    // left over from one unit is therefore not credited to the next. The badge falls from 3 to 2
    // to 1 and is hidden after the last unit.
    for (std::size_t built = 1; built <= 3; ++built) {
        frames(12);
        EXPECT_EQ(playerUnits(), built - 1);
        frames(1);
        ASSERT_EQ(playerUnits(), built);
        if (built < 3) {
            EXPECT_TRUE(badge(m, 2)->activeSelf());
            EXPECT_EQ(badgeText(m, 2), expectedBadges[built - 1]);
        }
    }
    EXPECT_FALSE(badge(m, 2)->activeSelf());
    EXPECT_FALSE(m.isBuilding());
    EXPECT_EQ(GameModel::Gold, 1000 - 3 * 30);  // nothing more at creation
    // The selection still names the row that was trained once the queue has run dry.
    EXPECT_EQ(m.selectedUnit, 2);
    GameObject* unit = playerUnit(0);
    EXPECT_EQ(unit->transform().parent(), &m.characterParent->transform());
    EXPECT_NEAR(unit->transform().position().x, -50, 1e-4);
    EXPECT_NEAR(unit->transform().eulerAngles().y, 30, 1e-3);  // the template's own rotation
}

// The last frame of framesToBuild is the one on which the unit appears.
struct BuildCase {
    float buildTime;
    int framesToBuild;
};

// Takes the buttons and queue from TrainingQueue and the build time from the parameter.
class BuildTime : public TrainingQueue, public ::testing::WithParamInterface<BuildCase> {};

INSTANTIATE_TEST_SUITE_P(ZeroAndSome, BuildTime,
                         ::testing::Values(BuildCase{0.0f, 1}, BuildCase{0.21f, 13}));

TEST_P(BuildTime, UnitAppearsOnTheFirstFrameTheTimeRunsOut) {
    CharacterManager& m = trainer(GetParam().buildTime);
    GameModel::Gold = 1000;
    press(m, 2);
    EXPECT_FLOAT_EQ(m.CurrentBuildProgress(), 0);
    // For a build time of zero this steps no frame at all, so the unit must be absent right after
    // the press and appear on the very next frame.
    frames(GetParam().framesToBuild - 1);
    EXPECT_EQ(playerUnits(), 0u);
    // After 12 of 13 frames the progress must be close to 1 but not there yet. The zero case has
    // no such frame to look at.
    if (GetParam().framesToBuild > 1) {
        EXPECT_GT(m.CurrentBuildProgress(), 0.9f);
        EXPECT_LT(m.CurrentBuildProgress(), 1);
    }
    frames(1);
    EXPECT_EQ(playerUnits(), 1u);
}

// A row is grey when its price exceeds the gold left and none of its units are queued. No frame
// runs between the presses and the checks, so the queue still holds each request when the colours
// are read.
TEST_F(TrainingQueue, GreyMarksRowsThatCannotBePaidUnlessQueued) {
    CharacterManager& m = trainer();
    GameModel::Gold = 50;
    press(m, 1);  // 20: 30 left, row 2 (30) still payable
    auto color = [&](int row) {
        return m.troops[static_cast<std::size_t>(row)].button->getComponent<Image>()->color;
    };
    EXPECT_EQ(color(0), Color(1, 1, 1, 1));
    EXPECT_EQ(color(1), Color(1, 1, 1, 1));
    EXPECT_EQ(color(2), Color(1, 1, 1, 1));
    press(m, 0);                             // 10: 20 left
    EXPECT_EQ(color(1), Color(1, 1, 1, 1));  // 20 payable
    EXPECT_EQ(color(2), Color(0.7f, 0.7f, 0.7f, 1));
    press(m, 1);                             // 20: 0 left
    EXPECT_EQ(color(0), Color(1, 1, 1, 1));  // queued
    EXPECT_EQ(color(1), Color(1, 1, 1, 1));  // queued
    EXPECT_EQ(color(2), Color(0.7f, 0.7f, 0.7f, 1));
}

// How each production path is asked for a unit of the chosen row.
enum class Path { Queue, Slot };

// Runs each test once per path, so queue and slot are held to the same rules on price, warning and
// scale.
class Paying : public ProductionTest, public ::testing::WithParamInterface<Path> {
protected:
    // Runs the request, and the build for the queue, on row `row`.
    void request(CharacterManager& m, std::int32_t row) {
        // SpawnCharacter takes no row and places the selected one, so the selection has to be made
        // first.
        m.selectedUnit = row;
        if (GetParam() == Path::Queue) {
            m.AddCharacterToBuildQueue(row);
            // Rows take 1 s to build by default, so 1.1 s lets the unit finish. The slot path
            // places its unit at once and needs no time.
            seconds(1.1f);
        } else {
            m.SpawnCharacter(&slot->transform());
        }
    }
    void SetUp() override {
        slot = &world.createObject("Slot");
        slot->transform().setPosition(Vec3(8, 0, -4));
    }
    GameObject* slot = nullptr;
};

INSTANTIATE_TEST_SUITE_P(BothPaths, Paying, ::testing::Values(Path::Queue, Path::Slot));

TEST_P(Paying, GoldExactlyThePriceSucceeds) {
    CharacterManager& m = manager(rows());
    // Row 3 costs 40, so this is the boundary: gold equal to the price is enough and leaves 0.
    GameModel::Gold = 40;
    request(m, 3);
    EXPECT_EQ(GameModel::Gold, 0);
    EXPECT_EQ(playerUnits(), 1u);
    EXPECT_FALSE(warningShown());
}

TEST_P(Paying, TooLittleGoldShowsTheWarningForTwoSecondsAndChangesNothing) {
    CharacterManager& m = manager(rows());
    // One gold short of row 3's price.
    GameModel::Gold = 39;
    request(m, 3);
    EXPECT_EQ(GameModel::Gold, 39);
    EXPECT_EQ(playerUnits(), 0u);
    EXPECT_TRUE(m.buildQueue.empty());
    // A slot is switched off when a unit is placed on it, so an active slot means it can still be
    // used.
    EXPECT_TRUE(slot->activeSelf());
    EXPECT_TRUE(warningShown());
    m.SpawnCharacter(&slot->transform());  // a second refusal while shown does not extend it
    // The queue request has already let 1.1 s pass since the warning came up, the slot request
    // none. Subtracting it puts the next check at 1.9 s on both paths and the last one at 2.05 s.
    // On the queue path, a warning restarted by the second refusal would stay up until 3.1 s.
    const float shownFor = GetParam() == Path::Queue ? 1.1f : 0;
    seconds(1.9f - shownFor);
    EXPECT_TRUE(warningShown());
    seconds(0.15f);
    EXPECT_FALSE(warningShown());
}

TEST_P(Paying, MountedRowIsScaledLessAndSlotUnitsFaceTheEnemy) {
    // Pairs a row with the factor its unit is scaled by; row 9 is the mounted one.
    struct Case {
        std::int32_t row;
        float scale;
    };
    CharacterManager& m = manager(rows());
    GameModel::Gold = 1000;
    for (const Case c : {Case{9, 1.7f}, Case{4, 2.0f}, Case{0, 2.0f}}) {
        SCOPED_TRACE(c.row);
        // The previous round's placement switched the slot off.
        slot->setActive(true);
        // Units are counted from 0, so the count before the request is the index of the new unit.
        const std::size_t before = playerUnits();
        request(m, c.row);
        ASSERT_EQ(playerUnits(), before + 1);
        const Transform& unit = playerUnit(before)->transform();
        EXPECT_NEAR(unit.localScale().x, c.scale, 1e-5);
        // The factor multiplies the template's own scale, which is 1.5 times as large in y. For
        // row 9 that gives 1.7 in x and 2.55 in y.
        EXPECT_NEAR(unit.localScale().y, 1.5f * c.scale, 1e-5);
        // Facing, position and layer are checked for the slot path alone. The layer must reach
        // child objects too, or rays would still hit the unit's parts.
        if (GetParam() == Path::Slot) {
            EXPECT_NEAR(unit.eulerAngles().y, 90, 1e-3);
            EXPECT_NEAR(unit.position().x, 8, 1e-4);
            EXPECT_FALSE(slot->activeSelf());
            EXPECT_EQ(unit.gameObject().layer(), kIgnoreRaycastLayer);
            EXPECT_EQ(unit.find("Part")->gameObject().layer(), kIgnoreRaycastLayer);
        }
    }
}

TEST_F(ProductionTest, AfterDefeatNothingIsCreatedAndSlotsChargeNothing) {
    CharacterManager& m = manager(rows(0.1f));
    GameObject& slot = world.createObject("Slot");
    GameModel::Gold = 1000;
    // Row 1 costs 20, so 980 is left. The later checks expect exactly that sum: no charge for the
    // slot and no refund for the queue.
    m.AddCharacterToBuildQueue(1);  // paid before the defeat
    Manager::gameOver = true;
    m.SpawnCharacter(&slot.transform());
    EXPECT_EQ(GameModel::Gold, 1000 - 20);
    EXPECT_TRUE(slot.activeSelf());
    // The build would normally have ended by now, so the missing unit is due to the defeat and not
    // to lack of time.
    seconds(0.5f);
    EXPECT_EQ(playerUnits(), 0u);
    EXPECT_TRUE(m.buildQueue.empty());  // dropped, not refunded
    EXPECT_FALSE(m.isBuilding());
    EXPECT_EQ(GameModel::Gold, 1000 - 20);
}

TEST_F(ProductionTest, AfterVictoryUnitsAreStillPlaced) {
    CharacterManager& m = manager(rows());
    GameObject& slot = world.createObject("Slot");
    GameModel::Gold = 100;
    Manager::victory = true;
    // Set-up has chosen row 1, so this places a unit for 20 and leaves 80.
    m.SpawnCharacter(&slot.transform());
    EXPECT_EQ(playerUnits(), 1u);
    EXPECT_EQ(GameModel::Gold, 80);
}

TEST_F(ProductionTest, SetUpDefendsAndChoosesRowOne) {
    // Starting from the other tactic makes the change to Defend visible.
    GameModel::PlayerTactic = TacticTypes::Attack;
    CharacterManager& m = manager(rows());
    EXPECT_EQ(CharacterManager::Instance.get(), &m);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    EXPECT_EQ(m.selectedUnit, 1);
    EXPECT_FALSE(warningShown());
    ASSERT_TRUE(m.characterParent);
    EXPECT_EQ(m.characterParent->name(), "Characters");
    EXPECT_EQ(m.GetUnitPrice(4), 50);
}

TEST_F(ProductionTest, BadRowsAreRefusedWithAnError) {
    CharacterManager& m = manager(rows());
    GameObject& slot = world.createObject("Slot");
    GameModel::Gold = 1000;
    // Row 9 is the last valid row, so 10 is one past the end; -1 below tests the other side. Each
    // of the three calls must report one error and leave gold and queue alone, and the price of a
    // bad row is 0.
    m.selectedUnit = 10;
    m.SpawnCharacter(&slot.transform());
    m.AddCharacterToBuildQueue(10);
    EXPECT_EQ(m.GetUnitPrice(-1), 0);
    EXPECT_EQ(GameModel::Gold, 1000);
    EXPECT_EQ(playerUnits(), 0u);
    EXPECT_TRUE(m.buildQueue.empty());
    EXPECT_EQ(errors.size(), 3u);
}

// The place, stored level and gold to start from, and the two counts expected after the same four
// requests.
struct TutorialCase {
    std::int32_t zone;
    std::int32_t location;
    std::int32_t level;  // the stored formation level, which has no say
    std::int32_t gold;
    int soldiers;
    int miners;
};

class TutorialCounters : public ProductionTest,
                         public ::testing::WithParamInterface<TutorialCase> {};

// Location 0 of zone 0 is the first mission; the requests count whether they are paid or not.
INSTANTIATE_TEST_SUITE_P(FirstMissionOrNot, TutorialCounters,
                         ::testing::Values(TutorialCase{0, 0, 1, 1000, 2, 1},
                                           TutorialCase{0, 0, 5, 0, 2, 1},
                                           TutorialCase{1, 0, 0, 1000, 0, 0},
                                           TutorialCase{0, 1, 0, 1000, 0, 0}));

TEST_P(TutorialCounters, CountSoldierAndMinerRequests) {
    GameModel::SetLevel(GetParam().level);
    useMissionRecord(3);
    CharacterManager& m = manager(rows());
    GameModel::CurrentZoneIndex = GetParam().zone;
    GameModel::CurrentLocationIndex = GetParam().location;
    GameModel::Gold = GetParam().gold;
    // Row 1 is requested twice and rows 0 and 2 once, so the expected 2 and 1 show that requests
    // are added up and not just noted. With no gold these requests are refused but still counted.
    for (std::int32_t row : {1, 0, 1, 2})
        m.selectUnit(row);
    EXPECT_EQ(TutorialController::TrainedSoldiers, GetParam().soldiers);
    EXPECT_EQ(TutorialController::TrainedGoldMiners, GetParam().miners);
}

TEST_F(ProductionTest, AddedGoldNoticeShowsTheAmountForAMoment) {
    CharacterManager& m = manager(rows());
    GameModel::Gold = 5;
    // The second argument asks for the notice. The call further down passes false, and its gold
    // arrives without one: 32 + 3 = 35.
    m.AddGold(27, true);
    EXPECT_EQ(GameModel::Gold, 32);
    EXPECT_EQ(m.amountAdded, 27);
    EXPECT_TRUE(addedGold->activeSelf());
    EXPECT_EQ(addedGold->getComponent<Text>()->text, "+27");
    seconds(0.75f);
    EXPECT_FALSE(addedGold->activeSelf());
    m.AddGold(3, false);
    EXPECT_EQ(GameModel::Gold, 35);
    EXPECT_FALSE(addedGold->activeSelf());
}

// Any amount may arrive; gold stops at the ends of its range instead of wrapping round.
TEST_F(ProductionTest, GoldStopsAtTheEndsOfItsRange) {
    CharacterManager& m = manager(rows());
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    GameModel::Gold = 243;
    m.AddGold(kMax, false);
    EXPECT_EQ(GameModel::Gold, kMax);
    // The amount is kept as it was asked for, not cut to the part that still fitted.
    EXPECT_EQ(m.amountAdded, kMax);
    // Stopping at the limit leaves an ordinary number behind, from which later amounts are
    // subtracted as usual.
    m.AddGold(-10, false);
    EXPECT_EQ(GameModel::Gold, kMax - 10);
    // Starting below zero makes the sum fall under the smallest value, which tests the lower end.
    GameModel::Gold = -5;
    m.AddGold(kMin, false);
    EXPECT_EQ(GameModel::Gold, kMin);
}

TEST_F(ProductionTest, SelectionModeTwiceRestoresEverything) {
    GameObject& selectButton = world.createObject("Character selection button");
    selectButton.addComponent<Image>();
    world.createObject("Mobile");
    CharacterManager& m = manager(rows());
    m.cursorTexture = "pointer";
    m.cursorTexture1 = "pointer select";
    // Stands in as the current target, to show that leaving selection mode hides it.
    GameObject& marker = world.createObject("Marker");
    CharacterManager::target = ObjectRef(&marker);

    // The same call switches the mode on and off. Turning it on colours the button red, changes
    // the cursor and stops camera movement; the second call must undo all three.
    m.selectCharacters();
    EXPECT_TRUE(CharacterManager::selectionMode);
    EXPECT_EQ(selectButton.getComponent<Image>()->color, Color(1, 0, 0, 1));
    EXPECT_EQ(world.system<Cursor>().image(), "pointer select");
    EXPECT_FALSE(Mobile::camEnabled);

    m.selectCharacters();
    EXPECT_FALSE(CharacterManager::selectionMode);
    EXPECT_EQ(selectButton.getComponent<Image>()->color, Color(1, 1, 1, 1));
    EXPECT_EQ(world.system<Cursor>().image(), "pointer");
    EXPECT_TRUE(Mobile::camEnabled);
    EXPECT_FALSE(marker.activeSelf());
}

}  // namespace
}  // namespace sl::test
