/*
 * Covers loading scenes through a World: loadSceneNow takes effect at once, while loadScene leaves
 * the old scene alive until the next frame has run. The tests step time with frames() and read the
 * probes' journal for the order of awake, enable, disable and destroy. Handles taken before a load
 * tell whether the old objects are gone.
 */
#include <gtest/gtest.h>

#include "Probe.h"

namespace sl::test {
namespace {

class Scenes : public ::testing::Test, public TestWorld {};

TEST_F(Scenes, LoadingBuildsEveryObjectAndResolvesReferencesAcrossRoots) {
    ASSERT_TRUE(world.loadSceneNow("First"));
    EXPECT_EQ(world.sceneName(), "First");
    GameObject* a = world.find("A");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->getComponent<Probe>()->other);
    EXPECT_EQ(a->getComponent<Probe>()->other->name(), "Inner");
    EXPECT_EQ(journal(), (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
}

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrameAndDestroysTheOldScene) {
    ASSERT_TRUE(world.loadSceneNow("First"));
    ObjectRef a(world.find("A"));
    frames(30);
    EXPECT_GT(world.time().timeSinceLevelLoad, 0.4);
    Probe::journal().clear();
    world.loadScene("Second");
    EXPECT_TRUE(a.alive());
    frames(1);
    EXPECT_FALSE(a.alive());
    EXPECT_EQ(world.sceneName(), "Second");
    EXPECT_NE(world.find("C"), nullptr);
    EXPECT_EQ(world.time().timeSinceLevelLoad, 0.0);
    // The old objects go one after the other, a being disabled and destroyed before b is touched,
    // and c wakes after both.
    const auto j = journal();
    const std::vector<std::string> expected{"a:disable", "a:destroy", "b:disable",
                                            "b:destroy", "c:awake",   "c:enable"};
    EXPECT_EQ(j, expected);
}

TEST_F(Scenes, ReloadingTheSameSceneGivesFreshObjects) {
    ASSERT_TRUE(world.loadSceneNow("Second"));
    ObjectRef first(world.find("C"));
    // Five seconds outlasts the single frame below, so a timer count of zero means the reload
    // dropped the callback, not that it fired.
    first->getComponent<Probe>()->invoke("Tick", 5);
    world.loadScene("Second");
    frames(1);
    EXPECT_FALSE(first.alive());
    ASSERT_NE(world.find("C"), nullptr);
    EXPECT_EQ(world.scheduler().timerCount(), 0u) << "old scene's callbacks are gone";
    EXPECT_EQ(world.sceneLoads(), 2u);
}

TEST_F(Scenes, MissingSceneKeepsTheOldOne) {
    ASSERT_TRUE(world.loadSceneNow("First"));
    EXPECT_FALSE(world.loadSceneNow("Nowhere"));
    // A name that climbs out of the folder and back to an existing scene is refused too.
    EXPECT_FALSE(world.loadSceneNow("../scenes/First"));
    EXPECT_EQ(world.sceneName(), "First");
    EXPECT_NE(world.find("A"), nullptr);
}

}  // namespace
}  // namespace sl::test
