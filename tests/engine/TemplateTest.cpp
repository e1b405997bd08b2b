/*
 * Loads object templates from JSON through a world and checks the objects that come out and the
 * errors that bad input gives. The early tests name templates they do not write; the nesting tests
 * write theirs into a temporary folder and point the world's template library at it before the
 * first load. A failure is seen from two sides, as a null or false result and as error text, which
 * a listener on the world's log collects. Two separate limits are met: 100 levels of JSON in one
 * file, and 64 levels of objects counted across references.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/Math.h"
#include "engine/Template.h"

namespace sl::test {
namespace {

class Templates : public ::testing::Test, public TestWorld {};

TEST_F(Templates, NestedTemplatesAndTemplateReferences) {
    GameObject* spawner = world.instantiate("Test/Spawner", Vec3(10, 0, 0));
    ASSERT_NE(spawner, nullptr);
    auto* probe = spawner->getComponent<Probe>();
    ASSERT_TRUE(probe->spawn);
    // The reference is held as a template, not as an object in the world: it gives back its path,
    // and the same handle is passed to `instantiate` below.
    EXPECT_EQ(probe->spawn.get()->path(), "Test/Pair");
    Transform* inner = spawner->transform().find("Inner");
    ASSERT_NE(inner, nullptr);
    // The spawner was put at (10, 0, 0), so this world position means Inner sits at an offset of
    // (0, 1, 0) from it.
    EXPECT_EQ(inner->position(), Vec3(10, 1, 0));
    // The nested copy resolves its own paths inside its own file.
    auto* innerProbe = inner->gameObject().getComponent<Probe>();
    ASSERT_TRUE(innerProbe->other);
    EXPECT_EQ(innerProbe->other.get(), &inner->find("Child/Leaf")->gameObject());
    GameObject* copy =
        world.instantiate(*probe->spawn.get(), Vec3(1, 2, 3), math::euler({0, 90, 0}));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
}

struct BadCase {
    const char* path;
    // A piece of text the error must contain: a JSON pointer to the place, the name that was not
    // found, or the reason.
    const char* mentions;
};

class BadTemplates : public ::testing::TestWithParam<BadCase>, public TestWorld {};

TEST_P(BadTemplates, AreErrorsNamingTheFileAndThePlace) {
    std::vector<std::string> errors;
    // Listening starts before the first use of the path, because only that use reports the error;
    // a later one adds no line.
    world.log().addListener([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    EXPECT_EQ(world.instantiate(GetParam().path, Vec3(0)), nullptr);
    // A failed template must not leave some of its objects behind in the world.
    EXPECT_EQ(world.objects().size(), 0u);
    ASSERT_FALSE(errors.empty());
    const std::string& error = world.templates().lastError();
    EXPECT_NE(error.find(GetParam().path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    // Used again: the same error at once, not reported again.
    const std::size_t lines = errors.size();
    EXPECT_EQ(world.instantiate(GetParam().path, Vec3(0)), nullptr);
    EXPECT_EQ(world.templates().load(GetParam().path), nullptr);
    EXPECT_EQ(errors.size(), lines);
    EXPECT_EQ(world.templates().lastError(), error);
}

// Tests are named by the case's index, since gtest takes only letters, digits and underscores in a
// name and the paths hold slashes and dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplates,
    ::testing::Values(BadCase{"Bad/UnknownType", "/components/0/type: unknown component \"Nope\""},
                      BadCase{"Bad/UnknownField", "/components/0/missing"},
                      BadCase{"Bad/BadValue", "/components/0/count: expected an integer"},
                      BadCase{"Bad/MissingRef", "Test/Absent"}, BadCase{"Bad/BadPath", "No/Such"},
                      BadCase{"Bad/Malformed", "not valid JSON"},
                      BadCase{"Bad/Loop", "refers to itself"},
                      BadCase{"Bad/UnknownKey", "/positon: unknown key"},
                      BadCase{"Bad/Absent", "no such template"},
                      BadCase{"../etc/passwd", "not a valid resource path"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

namespace fs = std::filesystem;

// `levels` objects, each the only child of the one before; `inner` goes into the last one's list.
std::string nestedChildren(int levels, const std::string& inner = "") {
    // For two levels and no `inner` this gives {"name": "L0", "children": [{"name": "L1",
    // "children": []}]}. Every level opens an object and a list, so the JSON gets two levels
    // deeper for each object.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "{\"name\": \"L" + std::to_string(i) + "\", \"children\": [";
    text += inner;
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text;
}

// Data written for one test into its own assets folder.
class DeepData : public TestWorld {
protected:
    DeepData() {
        // The fixture is built while its test is the current one, so the test info is not null
        // here. A parameterised test's name ends in a slash and an index, and the slash would make
        // a subfolder, so it becomes a dash.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("sl-deep-" + std::to_string(::getpid()) + "-" + name);
        // Clears what an earlier process with the same id may have left. The folder itself is made
        // by the first `write`.
        fs::remove_all(dir_);
        world.templates().setAssetsDir(dir_.string());
        world.log().addListener([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error)
                errors_.emplace_back(text);
        });
    }
    ~DeepData() { fs::remove_all(dir_); }

    // `path` is a template path without its extension: "Chain/T0" becomes Chain/T0.json. The
    // folder is made first because a file stream does not create one, and the temporary stream
    // closes at the end of its statement, so the file is complete on return.
    void write(const std::string& path, const std::string& text) {
        const fs::path file = dir_ / (path + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Templates "Chain/T0" to "Chain/T<files - 1>", each but the last only a reference to the next.
    void writeChain(int files) {
        // With three files, T0 refers to T1, T1 to T2, and T2 is an object named Last.
        for (int i = 0; i < files; ++i) {
            write("Chain/T" + std::to_string(i),
                  i + 1 < files ? "{\"template\": \"Chain/T" + std::to_string(i + 1) + "\"}"
                                : std::string("{\"name\": \"Last\"}"));
        }
    }
    // What a failed load reported: one line, naming the file and the place.
    std::string reported() {
        // The checks are EXPECT because gtest's ASSERT needs a function that returns void. The
        // text goes back as a copy, so a later load cannot change it.
        const std::string& error = world.templates().lastError();
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_FALSE(errors_.empty());
        return error;
    }

    fs::path dir_;
    std::vector<std::string> errors_;
};

// DeepData is not a gtest fixture itself, so that plain and parameterised tests can both use it
// without inheriting `::testing::Test` twice.
class Nesting : public ::testing::Test, public DeepData {};
class DeepTemplates : public ::testing::TestWithParam<int>, public DeepData {};

// Children a few thousand deep used to overflow the stack while the template was checked; for an
// enemy army that was mid-game, when Play was pressed.
TEST_P(DeepTemplates, AreErrorsNamingTheFileAndThePlace) {
    write("EnemyArmies/Deep", nestedChildren(GetParam()));
    EXPECT_EQ(world.instantiate("EnemyArmies/Deep", Vec3(0)), nullptr);
    EXPECT_TRUE(world.objects().empty());
    const std::string error = reported();
    EXPECT_NE(error.find("EnemyArmies/Deep: nests deeper than 100 levels at line 1, column "),
              std::string::npos)
        << error;
}

// 51 is the smallest count over the limit: 50 objects reach a JSON depth of exactly 100, and 51
// reach 102.
INSTANTIATE_TEST_SUITE_P(Levels, DeepTemplates, ::testing::Values(51, 5000, 20000));

TEST_F(Nesting, NestingWithinTheLimitsLoads) {
    write("Fine", nestedChildren(50));
    GameObject* root = world.instantiate("Fine", Vec3(0));
    ASSERT_NE(root, nullptr) << world.templates().lastError();
    Transform* at = &root->transform();
    // Starts at 1 because the root is a level too.
    int levels = 1;
    while (!at->children().empty()) {
        at = at->children().front();
        ++levels;
    }
    EXPECT_EQ(levels, 50);
    EXPECT_EQ(world.templates().load("Fine")->height(), 50);
}

class TemplateChains : public ::testing::TestWithParam<int>, public DeepData {};

// Each file is shallow: the nesting grows through the references.
TEST_P(TemplateChains, CountEveryReferenceAsALevel) {
    const int files = GetParam();
    writeChain(files);
    GameObject* object = world.instantiate("Chain/T0", Vec3(0));
    if (files <= TemplateLibrary::kMaxNesting) {
        ASSERT_NE(object, nullptr) << world.templates().lastError();
        // The object is called after the path asked for, not after the end of the chain, whose
        // file says Last.
        EXPECT_EQ(object->name(), "T0");
        EXPECT_EQ(world.templates().load("Chain/T0")->height(), files);
    } else {
        EXPECT_EQ(object, nullptr);
        const std::string error = reported();
        // Searching backwards from index 0 can match only at the start of the text. The number
        // after T is left open, so the test does not fix which link of the chain reports the
        // excess.
        EXPECT_EQ(error.rfind("Chain/T", 0), 0u) << error;
        EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error;
    }
}

// By the limit of 64 in the error text, 64 files are the longest chain that loads and 65 the
// shortest that fails, so a limit off by one shows.
INSTANTIATE_TEST_SUITE_P(Files, TemplateChains, ::testing::Values(64, 65, 3000));

// A deep template loaded on its own first is known by its height when another refers to it.
TEST_F(Nesting, ATemplateLoadedEarlierCountsInTheNestingOfAnother) {
    writeChain(40);
    ASSERT_NE(world.templates().load("Chain/T0"), nullptr);
    // 30 levels here and 40 in the chain make 70, though neither part passes 64 alone. The JSON of
    // Outer is only 61 deep, so the limit for one file is not the one that is met.
    write("Outer", nestedChildren(30, "{\"template\": \"Chain/T0\"}"));
    EXPECT_EQ(world.instantiate("Outer", Vec3(0)), nullptr);
    const std::string error = reported();
    EXPECT_EQ(error.rfind("Outer: /children/0/children/0/", 0), 0u) << error;
    EXPECT_NE(error.find("objects nest deeper than 64 levels"), std::string::npos) << error;
}

TEST_F(Nesting, ADeepSceneIsAnErrorAndTheGameGoesOn) {
    write("scenes/Deep", "{\"objects\": [" + nestedChildren(5000) + "]}");
    write("scenes/Fine", "{\"objects\": [" + nestedChildren(3) + "]}");
    // A scene is asked for by its bare name, while the error gives its path under the assets
    // folder.
    EXPECT_FALSE(world.loadSceneNow("Deep"));
    const std::string error = reported();
    EXPECT_NE(error.find("scenes/Deep: nests deeper than 100 levels"), std::string::npos) << error;
    EXPECT_TRUE(world.loadSceneNow("Fine"));
    EXPECT_NE(world.find("L0/L1/L2"), nullptr);
}

// What a spawner turns a new unit by: the root's own rotation, or none when it is missing or bad.
TEST(TemplateRootRotation, ReadsTheFirstRootOrGivesIdentity) {
    struct Case {
        const char* roots;
        Quat expected;
    };
    const Quat half = glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0));
    for (const Case& c :
         {Case{R"([{"rotation": [0, 180, 0]}, {"rotation": [0, 90, 0]}])", half},
          Case{R"([{"name": "no rotation"}])", Quat(1, 0, 0, 0)},
          Case{R"([{"rotation": "sideways"}])", Quat(1, 0, 0, 0)}, Case{"[]", Quat(1, 0, 0, 0)}}) {
        const auto roots = nlohmann::json::parse(c.roots).get<std::vector<nlohmann::json>>();
        const Quat got = Template("Test", roots).rootRotation();
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. Equal rotations give 1; a half turn against no turn would give 0.
        EXPECT_NEAR(std::abs(glm::dot(got, c.expected)), 1.0f, 1e-5f) << c.roots;
    }
}

}  // namespace
}  // namespace sl::test
