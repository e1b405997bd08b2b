/*
 * Drives a small four-button unit bar, built from JSON, against a manager with ten plainly priced
 * rows. Set-up locks or opens the buttons by player level, and clicks sent through the event
 * system then change the manager's selected row and the visible square. The level and the manager
 * must be in place before the bar is instantiated, which battle() takes care of. The last test
 * leaves the bar aside and follows the build progress slider.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProductionFixture.h"
#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "production/ButtonSelectCharacter.h"
#include "production/CharacterBuildSliderProgress.h"
#include "production/UnitsSelectUI.h"

namespace sl::test {
namespace {

// Anchors and pivot at zero make x and 100 the button's lower left corner. The square and the
// price label ignore raycasts, so a click over them still lands on the button itself.
nlohmann::json choiceButton(const std::string& name, int index, float x) {
    return {
        {"name", name},
        {"components",
         {{{"type", "RectTransform"},
           {"anchorMin", {0, 0}},
           {"anchorMax", {0, 0}},
           {"pivot", {0, 0}},
           {"anchoredPosition", {x, 100}},
           {"sizeDelta", {150, 150}}},
          {{"type", "Image"}, {"sprite", name}},
          {{"type", "Button"}, {"onClick", {{{"target", ""}, {"op", "OnPress"}}}}},
          {{"type", "ButtonSelectCharacter"},
           {"_unitSelectSquare", name + "/Square"},
           {"index", index},
           {"_priceText", name + "/Price"}}}},
        {"children",
         {{{"name", "Square"}, {"components", {{{"type", "Image"}, {"raycastTarget", false}}}}},
          {{"name", "Price"}, {"components", {{{"type", "Text"}, {"raycastTarget", false}}}}}}}};
}

// Four buttons choosing rows 1, 2, 4 and 7; the fourth unlocks at level 3.
nlohmann::json barJson() {
    // The squares, buttons and unlock levels are parallel lists: entry i of each belongs to the
    // same button, so adding or reordering a button means changing all three.
    nlohmann::json bar = {
        {"name", "Bar"},
        {"components",
         {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}},
          {{"type", "UnitsSelectUI"},
           {"_unitsSelect", {"Knight/Square", "Archer/Square", "Giant/Square", "Wizard/Square"}},
           {"_unitsButtons", {"Knight", "Archer", "Giant", "Wizard"}},
           {"_lockedSprite", "locked"},
           {"_unitUnlockLevel", {1, 1, 2, 3}}}}},
        {"children", nlohmann::json::array()}};
    // Buttons are 150 wide and start 200 apart, which leaves gaps of 50, so a click on one can't
    // hit its neighbour. The last ends at 850, well inside the 1280 wide canvas.
    bar["children"].push_back(choiceButton("Knight", 1, 100));
    bar["children"].push_back(choiceButton("Archer", 2, 300));
    bar["children"].push_back(choiceButton("Giant", 4, 500));
    bar["children"].push_back(choiceButton("Wizard", 7, 700));
    return bar;
}

class UnitBar : public ProductionTest {
protected:
    Template barTemplate{"Test/Bar", {barJson()}};

    UnitBar() { world.screen() = Screen{1280, 720, 96}; }

    // The order matters: the bar compares unlock levels with the current level during set-up and
    // takes its prices from the manager's rows.
    CharacterManager& battle(std::int32_t level) {
        GameModel::SetLevel(level);
        CharacterManager& m = manager(rows());
        world.instantiate(barTemplate, Vec3(0), Quat(1, 0, 0, 0));
        frames(2);  // set-up, then the price labels 0.01 s later
        return m;
    }
    GameObject& button(const char* name) { return *world.find(std::string("Bar/") + name); }
    bool squareShown(const char* name) {
        return button(name).transform().find("Square")->gameObject().activeSelf();
    }
    void click(const char* name) {
        // A failed ASSERT returns only from this helper, so the calling test carries on with its
        // own checks.
        ASSERT_TRUE(world.system<EventSystem>().click(world, std::string("Bar/") + name));
        frames(3);
    }
};

TEST_F(UnitBar, LockedButtonIsHalfSeenWithoutPriceAndIgnoresPresses) {
    CharacterManager& m = battle(1);
    GameObject& wizard = button("Wizard");
    EXPECT_EQ(wizard.getComponent<Image>()->sprite, "locked");
    EXPECT_EQ(wizard.getComponent<Image>()->color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(wizard.getComponent<Button>(), nullptr);
    EXPECT_FALSE(wizard.transform().find("Price")->gameObject().activeSelf());
    // Giant unlocks at level 2, so at level 1 it is locked along with Wizard.
    EXPECT_EQ(button("Giant").getComponent<Image>()->sprite, "locked");

    click("Wizard");
    // Row 1 belongs to Knight, the first button; pressing the locked Wizard, row 7, must leave
    // that choice alone.
    EXPECT_EQ(m.selectedUnit, 1);
    EXPECT_TRUE(squareShown("Knight"));
    EXPECT_FALSE(squareShown("Wizard"));
}

TEST_F(UnitBar, ReachedUnlockLevelShowsTheButtonNormally) {
    // Level 3 equals Wizard's unlock level, so this pins the boundary: reaching the level is
    // enough.
    CharacterManager& m = battle(3);
    GameObject& wizard = button("Wizard");
    EXPECT_EQ(wizard.getComponent<Image>()->sprite, "Wizard");
    EXPECT_EQ(wizard.getComponent<Image>()->color, Color(1, 1, 1, 1));
    ASSERT_NE(wizard.getComponent<Button>(), nullptr);
    click("Wizard");
    EXPECT_EQ(m.selectedUnit, 7);
}

TEST_F(UnitBar, PricesComeFromTheProductionRows) {
    battle(3);
    struct Case {
        const char* name;
        const char* price;
    };
    // Row i costs 10 * (i + 1), so the buttons' rows 1, 2, 4 and 7 give 20, 30, 50 and 80.
    for (const Case c :
         {Case{"Knight", "20"}, Case{"Archer", "30"}, Case{"Giant", "50"}, Case{"Wizard", "80"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(button(c.name).transform().find("Price")->gameObject().getComponent<Text>()->text,
                  c.price);
    }
}

TEST_F(UnitBar, SquareFollowsTheLastPressAndChoosesWithoutPaying) {
    CharacterManager& m = battle(3);
    GameModel::Gold = 100;
    EXPECT_TRUE(squareShown("Knight"));
    EXPECT_FALSE(squareShown("Archer"));
    // The second round presses a button that is already chosen, which must keep it chosen and not
    // toggle it off.
    for (int i = 0; i < 2; ++i) {
        click("Archer");
        EXPECT_EQ(m.selectedUnit, 2);
        EXPECT_TRUE(squareShown("Archer"));
        EXPECT_FALSE(squareShown("Knight"));
    }
    // Archer costs 30 and 100 gold would cover it, so an unchanged balance shows that choosing is
    // free.
    EXPECT_EQ(GameModel::Gold, 100);
    EXPECT_EQ(playerUnits(), 0u);
}

// The buttons that have an unlock level are still decided; the lookup stops at the first without.
TEST_F(UnitBar, TooFewUnlockLevelsIsAnErrorAfterTheButtonsThatHaveOne) {
    nlohmann::json bar = barJson();
    // Component 1 is the UnitsSelectUI. Three levels now serve four buttons: at level 1 Knight is
    // open, Archer and Giant are locked, and Wizard has no entry.
    bar["components"][1]["_unitUnlockLevel"] = {1, 2, 3};
    const Template shortBar{"Test/ShortBar", {bar}};
    GameModel::SetLevel(1);
    manager(rows());
    world.instantiate(shortBar, Vec3(0), Quat(1, 0, 0, 0));
    frames(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unlock level"), std::string::npos);
    EXPECT_NE(errors[0].find("Wizard"), std::string::npos);
    EXPECT_NE(button("Knight").getComponent<Button>(), nullptr);
    EXPECT_EQ(button("Archer").getComponent<Image>()->sprite, "locked");
    EXPECT_EQ(button("Giant").getComponent<Image>()->sprite, "locked");
    EXPECT_EQ(button("Wizard").getComponent<Image>()->sprite, "Wizard");  // left as designed
}

TEST_F(UnitBar, BuildSliderFollowsTheUnitAtTheHead) {
    CharacterManager& m = manager(rows(0.5f));
    GameObject& sliderObject = world.createObject("Progress");
    Slider& slider = sliderObject.addComponent<Slider>();
    make<CharacterBuildSliderProgress>(
        world.createObject("Follower"),
        [&](CharacterBuildSliderProgress& p) { p._slider = &slider; });
    GameModel::Gold = 100;
    m.AddCharacterToBuildQueue(1);
    // A quarter second is 15 frames, half of the 0.5 s build. One frame is about 0.033 of the
    // build, so the 0.05 tolerance forgives being one frame off.
    seconds(0.25f);
    EXPECT_NEAR(slider.value, 0.5f, 0.05f);
    // Much tighter than the check above, because the slider should copy the manager's progress and
    // not keep time by itself.
    EXPECT_NEAR(slider.value, m.CurrentBuildProgress(), 1e-6);
}

}  // namespace
}  // namespace sl::test
