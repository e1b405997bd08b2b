/*
 * Checks when the button stays visible, which picture it gets and what a press does. Visibility
 * depends on the level and on a count of scene starts that carries on when the scene is loaded
 * again, so a test reaches a visible button by starting the scene several times.
 */
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformWorld.h"
#include "engine/Application.h"
#include "engine/Image.h"
#include "model/GameModel.h"
#include "platform/MoreAppsButton.h"

namespace sl::test {
namespace {

class MoreApps : public ::testing::Test, public PlatformWorld {
protected:
    // Starts the scene and reports whether the button stayed shown.
    bool startScene() {
        EXPECT_TRUE(world.loadSceneNow("PlatformMoreApps"));
        // Taken anew on every start, because loading the scene creates a new button.
        button = ObjectRef(world.find("MoreApps"));
        frames(1);
        // A reference that no longer leads to an object counts as hidden, just like an inactive
        // button.
        return button.get() && button.get()->activeSelf();
    }
    ObjectRef button;
};

struct StartCase {
    int level;
    // Its length also sets how many times the scene is started.
    std::vector<bool> shown;  // per scene start
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class MoreAppsStarts : public MoreApps, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MoreAppsStarts, ShowFromTheFourthStartAndLevelFour) {
    GameModel::SetLevel(GetParam().level);
    std::vector<bool> shown;
    for (std::size_t i = 0; i < GetParam().shown.size(); ++i)
        shown.push_back(startScene());
    EXPECT_EQ(shown, GetParam().shown);
}

// Both conditions are tried at their edge: level 4 shows the button on the fourth start, level 3
// still hides it on the fifth.
INSTANTIATE_TEST_SUITE_P(Levels, MoreAppsStarts,
                         ::testing::Values(StartCase{10, {false, false, false, true, true}},
                                           StartCase{4, {false, false, false, true}},
                                           StartCase{3, {false, false, false, false, false}}));

TEST_F(MoreApps, AShownButtonGetsOneOfItsPictures) {
    GameModel::SetLevel(5);
    // Uses up the three starts that hide the button, so the next one shows it.
    for (int i = 0; i < 3; ++i)
        startScene();
    ASSERT_TRUE(startScene());
    const std::string sprite = button.get()->getComponent<Image>()->sprite;
    const std::vector<std::string> choices{"cravenholt_a", "cravenholt_b", "cravenholt_c"};
    // Any of the three will do, so the test doesn't depend on which picture is picked.
    EXPECT_NE(std::find(choices.begin(), choices.end(), sprite), choices.end()) << sprite;
    // Instance must point to the component of the latest scene, not to one from the three earlier
    // starts.
    EXPECT_EQ(MoreAppsButton::Instance, button.get()->getComponent<MoreAppsButton>());
}

TEST_F(MoreApps, PressingReportsThenOpensTheStorePage) {
    startScene();
    // After a first start the button is hidden and the search by name may find nothing, so
    // Instance serves as the fallback.
    auto* more = world.find("MoreApps") ? world.find("MoreApps")->getComponent<MoreAppsButton>()
                                        : MoreAppsButton::Instance;
    ASSERT_NE(more, nullptr);
    more->OnPressMoreApps();
    EXPECT_EQ(world.system<Application>().openedUrls(),
              std::vector<std::string>{platform.settings().cravenholtStoreUrl});
    const auto sent = messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, "Pressed More Apps - Cravenholt");

    // Switches the object directly, whatever the start count says.
    more->SetButtonActive(true);
    EXPECT_TRUE(more->gameObject().activeSelf());
    more->SetButtonActive(false);
    EXPECT_FALSE(more->gameObject().activeSelf());
}

}  // namespace
}  // namespace sl::test
