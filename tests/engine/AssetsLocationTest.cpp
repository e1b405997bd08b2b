#include "engine/AssetsLocation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/World.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

// A prefix as `cmake --install` lays it out: PREFIX/bin for the program, PREFIX/share/siegeline
// for its data.
class AssetsLocationTest : public ::testing::Test {
protected:
    fs::path prefix = fs::temp_directory_path() / ("sl-assets-" + std::to_string(::getpid()));
    fs::path program = prefix / "bin" / "siegeline";

    void SetUp() override {
        fs::remove_all(prefix);
        fs::create_directories(prefix / "bin");
    }
    void TearDown() override { fs::remove_all(prefix); }
};

TEST_F(AssetsLocationTest, AnInstalledProgramReadsTheDataInstalledWithIt) {
    fs::create_directories(prefix / "share" / "siegeline" / "scenes");
    const std::string expected = (prefix / "share" / "siegeline").string();
    EXPECT_EQ(AssetsLocation::find(program, "../share/siegeline", "/built/in"), expected);
    EXPECT_EQ(AssetsLocation::find(program, "../share/siegeline/", "/built/in"), expected);
}

TEST_F(AssetsLocationTest, WithoutTheGamesDataBesideItTheBuiltInFolderServes) {
    struct Case {
        const char* what;
        bool makeShare;   // PREFIX/share/siegeline exists
        bool makeScenes;  // with its scenes/
        bool noProgram;   // the system did not say where the program is
        const char* installed;
    };
    const Case cases[] = {
        {"nothing installed", false, false, false, "../share/siegeline"},
        {"a folder without scenes", true, false, false, "../share/siegeline"},
        {"the program unknown", true, true, true, "../share/siegeline"},
        {"no installed path", true, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(prefix / "share");
        if (c.makeShare)
            fs::create_directories(prefix / "share" / "siegeline");
        if (c.makeScenes)
            fs::create_directories(prefix / "share" / "siegeline" / "scenes");
        EXPECT_EQ(
            AssetsLocation::find(c.noProgram ? fs::path() : program, c.installed, "/built/in"),
            "/built/in");
    }
}

TEST(AssetsLocation, TheRunningProgramIsThisTest) {
    const fs::path self = AssetsLocation::runningProgram();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(self));
    EXPECT_EQ(self.filename(), "test_engine");
    // Nothing is installed beside a test in the build folder: worlds read the source tree's data.
    EXPECT_TRUE(fs::is_directory(fs::path(defaultAssetsDir()) / "scenes"));
}

}  // namespace
}  // namespace sl
