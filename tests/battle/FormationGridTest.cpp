/*
 * Checks the placement grid: where its slots lie, and how a tap on the screen turns into a bought
 * unit. The fixture builds on the production one, adding a scripted pointer, a fixed screen size
 * and a camera looking straight down. For a tap test the order is grid(), then camera(), then
 * gold, because slot positions are projected through the main camera to get the pixel to click.
 * Outcomes show up as player units, gold and whether the slot is still active.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../production/ProductionFixture.h"
#include "battle/FormationButton.h"
#include "battle/FormationButtonsVisuals.h"
#include "battle/NotificationUI.h"
#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/RectTransform.h"
#include "engine/ScriptedInput.h"

namespace sl::test {
namespace {

// Away from the origin on purpose of the checks: a slot placed relative to the world's origin
// instead of the centre would be off by 100 in x and 50 in z.
const Vec3 kGridCentre{100, 0, 50};

class FormationGrid : public ProductionTest {
protected:
    FormationGrid() {
        world.screen() = Screen{1280, 720, 96};
        world.system<InputSystem>().setSource(&input);
    }
    // input is a member of this class and is destroyed before the base's world, so the input
    // system must drop its pointer first.
    ~FormationGrid() override { world.system<InputSystem>().setSource(nullptr); }

    // The manager is made first because the grid's configuration stores a pointer to it. One frame
    // then passes before the tests read Buttons.
    FormationButtonsVisuals& grid(std::int32_t x = 7, std::int32_t z = 6) {
        CharacterManager& m = manager(rows());
        GameObject& centre = world.createObject("Formation");
        centre.transform().setPosition(kGridCentre);
        FormationButtonsVisuals& g =
            make<FormationButtonsVisuals>(centre, [&](FormationButtonsVisuals& v) {
                v._buttonsX = x;
                v._buttonsZ = z;
                v._characterManager = &m;
            });
        frames(1);
        return g;
    }
    // A camera high above the grid looking straight down.
    Camera& camera() {
        GameObject& o = world.createObject("Main Camera");
        // Camera::main looks the camera up by this tag, and screenOf() dereferences the result.
        o.setTag("MainCamera");
        o.transform().setPosition(kGridCentre + Vec3(0, 80, 0));
        o.transform().setEulerAngles(Vec3(90, 0, 0));
        return o.addComponent<Camera>();
    }
    // Projects the slot's world position to pixels. Call camera() beforehand.
    Vec2 screenOf(const GameObject& slot) {
        const Vec3 p = Camera::main(world)->worldToScreenPoint(slot.transform().position());
        return Vec2(p.x, p.y);
    }
    // The click is scripted input and takes effect only as frames run, hence the two steps after
    // it.
    void tap(Vec2 at) {
        input.click(at);
        frames(2);
    }
    // Finds a slot by its signed cell indices, which count from the centre. A miss is recorded as
    // a failure and the first slot returned, because a reference has to come back; this needs a
    // grid with at least one slot.
    GameObject& slotAt(FormationButtonsVisuals& g, std::int32_t column, std::int32_t row) {
        for (const ObjectRef& s : g.Buttons) {
            const FormationButton* b = s->getComponent<FormationButton>();
            if (b->_xIndex == column && b->_yIndex == row)
                return *s.get();
        }
        ADD_FAILURE() << "no slot " << column << ", " << row;
        return *g.Buttons.front().get();
    }

    ScriptedInput input;
};

// Indices on an axis of size n run from -n/2 up to but excluding n/2, in integer division. So 7
// gives -3..2, six columns, and with the six rows of 6 makes 36 slots; 5 gives -2..1, four, hence
// 16; a size of 1 gives none at all.
struct GridCase {
    std::int32_t x;
    std::int32_t z;
    std::size_t slots;
};

class GridSize : public FormationGrid, public ::testing::WithParamInterface<GridCase> {};

INSTANTIATE_TEST_SUITE_P(Sizes, GridSize,
                         ::testing::Values(GridCase{7, 6, 36}, GridCase{1, 6, 0},
                                           GridCase{5, 5, 16}, GridCase{2, 1, 0}));

TEST_P(GridSize, SlotsLieEveryFourUnitsReachingOneFurtherBack) {
    FormationButtonsVisuals& g = grid(GetParam().x, GetParam().z);
    ASSERT_EQ(g.Buttons.size(), GetParam().slots);
    EXPECT_EQ(FormationButtonsVisuals::Instance.get(), &g);
    std::set<std::pair<int, int>> cells;
    for (const ObjectRef& s : g.Buttons) {
        const FormationButton* b = s->getComponent<FormationButton>();
        ASSERT_NE(b, nullptr);
        const Vec3 offset = s->transform().position() - kGridCentre;
        EXPECT_NEAR(offset.x, 4.0f * b->_xIndex, 1e-4);
        EXPECT_NEAR(offset.y, 0, 1e-4);
        EXPECT_NEAR(offset.z, 4.0f * b->_yIndex, 1e-4);
        // The minus applies before the division, which truncates towards zero: -7 / 2 is -3, not
        // -4.
        EXPECT_GE(b->_xIndex, -GetParam().x / 2);
        EXPECT_LT(b->_xIndex, GetParam().x / 2);
        EXPECT_GE(b->_yIndex, -GetParam().z / 2);
        EXPECT_LT(b->_yIndex, GetParam().z / 2);
        cells.emplace(b->_xIndex, b->_yIndex);
    }
    // A set drops duplicates, so an equal count proves that no two slots share a cell.
    EXPECT_EQ(cells.size(), GetParam().slots);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormationGrid, DefaultGridCornersAndCreationOrder) {
    FormationButtonsVisuals& g = grid();
    ASSERT_EQ(g.Buttons.size(), 36u);
    const auto offset = [&](std::size_t i) {
        return g.Buttons[i]->transform().position() - kGridCentre;
    };
    // Columns are the outer loop, so the index is (column + 3) * 6 + (row + 3). Index 0 is cell
    // (-3, -3) at -12, -12; index 1 moves one row to z = -8; index 35 is cell (2, 2) at 8, 8.
    EXPECT_NEAR(offset(0).x, -12, 1e-4);
    EXPECT_NEAR(offset(0).z, -12, 1e-4);
    EXPECT_NEAR(offset(1).z, -8, 1e-4);  // rows inside columns
    EXPECT_NEAR(offset(35).x, 8, 1e-4);
    EXPECT_NEAR(offset(35).z, 8, 1e-4);
}

TEST_F(FormationGrid, TapPlacesTheChosenUnitAndASecondTapReachesNothing) {
    FormationButtonsVisuals& g = grid();
    camera();
    GameModel::Gold = 100;
    GameObject& slot = slotAt(g, 0, 0);
    // Kept for both taps: the slot doesn't move when it is switched off, so the second tap lands
    // on the very same pixel.
    const Vec2 at = screenOf(slot);
    tap(at);
    ASSERT_EQ(playerUnits(), 1u);
    // The chosen unit costs 20, so 100 becomes 80. The second tap must leave that figure alone.
    EXPECT_EQ(GameModel::Gold, 80);
    EXPECT_FALSE(slot.activeSelf());
    EXPECT_NEAR(playerUnit(0)->transform().position().x, slot.transform().position().x, 1e-4);

    tap(at);
    EXPECT_EQ(playerUnits(), 1u);
    EXPECT_EQ(GameModel::Gold, 80);

    // The neighbour is still reachable past the scaled unit beside it.
    tap(screenOf(slotAt(g, 1, 0)));
    EXPECT_EQ(playerUnits(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormationGrid, TapOnAButtonAboveASlotReachesTheButtonOnly) {
    FormationButtonsVisuals& g = grid();
    camera();
    GameModel::Gold = 100;
    const Vec2 at = screenOf(slotAt(g, 0, 0));
    Canvas& canvas = world.createObject("Canvas").addComponent<Canvas>();
    // Equal to the screen size set in the fixture, so canvas units and pixels match and the button
    // can be placed with pixel coordinates.
    canvas.referenceResolution = Vec2(1280, 720);
    GameObject& over = world.createObject("Play", &canvas.transform());
    auto& rect = over.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0, 0);
    // Anchors and pivot are at the bottom left, so moving back by half the 100 x 100 size centres
    // the button on the slot's pixel.
    rect.anchoredPosition = at - Vec2(50, 50);
    rect.sizeDelta = Vec2(100, 100);
    over.addComponent<Image>();
    int clicks = 0;
    over.addComponent<Button>().addListener([&] { ++clicks; });

    tap(at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(playerUnits(), 0u);
    EXPECT_TRUE(slotAt(g, 0, 0).activeSelf());
}

TEST_F(FormationGrid, TapsDoNothingWhileANoticeIsOpen) {
    FormationButtonsVisuals& g = grid();
    camera();
    GameModel::Gold = 100;
    GameObject& window = world.createObject("Notice window");
    NotificationUI& notice = make<NotificationUI>(
        world.createObject("Notice"), [&](NotificationUI& n) { n._window = ObjectRef(&window); });
    frames(1);
    notice.ShowNotification("Please add units");
    EXPECT_TRUE(notice.IsUIActive());
    // Time stands still, yet tap() still steps frames, so the click is delivered and has to be
    // turned down because of the notice.
    EXPECT_EQ(world.time().timeScale, 0);

    const Vec2 at = screenOf(slotAt(g, 0, 0));
    tap(at);
    EXPECT_EQ(playerUnits(), 0u);

    notice.OnButtonOk();
    EXPECT_EQ(world.time().timeScale, 1);
    // The same pixel works once the notice is closed, which shows that the earlier tap was aimed
    // correctly.
    tap(at);
    EXPECT_EQ(playerUnits(), 1u);
}

TEST_F(FormationGrid, RefusedTapLeavesTheSlotFree) {
    FormationButtonsVisuals& g = grid();
    camera();
    // One short of the unit's price of 20, the nearest amount that must be refused.
    GameModel::Gold = 19;
    GameObject& slot = slotAt(g, -3, 2);
    tap(screenOf(slot));
    EXPECT_TRUE(slot.activeSelf());
    EXPECT_EQ(playerUnits(), 0u);
    EXPECT_TRUE(warningShown());
}

TEST_F(FormationGrid, HideAndRestartCoverEverySlot) {
    FormationButtonsVisuals& g = grid();
    GameModel::Gold = 100;
    GameObject& used = slotAt(g, 2, 2);
    // Presses the slot directly, so this test needs neither a camera nor scripted input.
    g.OnPressButton(&used.transform());
    EXPECT_FALSE(used.activeSelf());
    g.HideButtons();
    for (const ObjectRef& s : g.Buttons)
        EXPECT_FALSE(s->activeSelf());
    // Restart must also bring back the used slot, which was already off before HideButtons ran.
    g.RestartButtons();
    for (const ObjectRef& s : g.Buttons)
        EXPECT_TRUE(s->activeSelf());
}

TEST_F(FormationGrid, SlotTemplateIsATappableTile) {
    // Loads the template by its resource path, without a grid, so a broken or renamed template is
    // reported here. The collider is looked up through the children because a tap needs something
    // to hit.
    GameObject* slot = world.instantiate("Game/FormationButton", Vec3(0));
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->getComponent<FormationButton>(), nullptr);
    EXPECT_NE(slot->getComponentInChildren<BoxCollider>(), nullptr);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace sl::test
