/*
 * Checks that a template or scene that cannot be loaded leaves an error in the log and the world
 * as it was. Template failures run as one parameterized test, while the scene failure goes through
 * a request carried out at the end of a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "Probe.h"

namespace sl::test {
namespace {

struct UnloadableTemplate {
    const char* path;
    const char* why;  // what the file's own error says
};

class TemplatesThatCannotBeBuilt : public ::testing::TestWithParam<UnloadableTemplate>,
                                   public TestWorld {};

TEST_P(TemplatesThatCannotBeBuilt, AreOneErrorEachAndMakeNothing) {
    LogCapture log(world.log());
    const std::string path = GetParam().path;
    EXPECT_EQ(world.instantiate(path, Vec3(1, 2, 3)), nullptr);
    EXPECT_TRUE(world.objects().empty());
    EXPECT_TRUE(log.contains("instantiate: cannot load template \"" + path + "\""));
    EXPECT_TRUE(log.contains(GetParam().why));
    // The journal would hold an entry if a Probe had been woken before the error was found.
    EXPECT_TRUE(journal().empty()) << "no component of a half-read file ran";
    // The world goes on: a good template still builds.
    ASSERT_NE(world.instantiate("Test/Pair", Vec3(0)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplatesThatCannotBeBuilt,
                         ::testing::Values(UnloadableTemplate{"Test/Absent", "no such template"},
                                           UnloadableTemplate{"Bad/Malformed", "not valid JSON"},
                                           UnloadableTemplate{"Bad/UnknownType",
                                                              "unknown component \"Nope\""}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SceneBuilder, AMissingSceneAskedForAtTheEndOfAFrameKeepsTheOldOne) {
    TestWorld t;
    LogCapture log(t.world.log());
    ASSERT_TRUE(t.world.loadSceneNow("First"));
    // Only asks for the load; the frame below carries it out and logs the error.
    t.world.loadScene("Nowhere");
    t.frames(1);
    EXPECT_TRUE(log.contains("loadScene: cannot load scene \"Nowhere\""));
    EXPECT_EQ(t.world.sceneName(), "First");
    // Still one, from First: the failed load is not counted.
    EXPECT_EQ(t.world.sceneLoads(), 1u);
    ASSERT_NE(t.world.find("A"), nullptr);
    ASSERT_NE(t.world.find("B/Inner"), nullptr);
}

}  // namespace
}  // namespace sl::test
