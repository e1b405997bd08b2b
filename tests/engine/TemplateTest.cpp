#include <gtest/gtest.h>

#include "Probe.h"

namespace sl::test {
namespace {

class Templates : public ::testing::Test, public TestWorld {};

TEST_F(Templates, NestedTemplatesAndTemplateReferences) {
    GameObject* spawner = world.instantiate("Test/Spawner", Vec3(10, 0, 0));
    ASSERT_NE(spawner, nullptr);
    auto* probe = spawner->getComponent<Probe>();
    ASSERT_TRUE(probe->spawn);
    EXPECT_EQ(probe->spawn.get()->path(), "Test/Pair");
    Transform* inner = spawner->transform().find("Inner");
    ASSERT_NE(inner, nullptr);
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
    const char* mentions;
};

class BadTemplates : public ::testing::TestWithParam<BadCase>, public TestWorld {};

TEST_P(BadTemplates, AreErrorsNamingTheFileAndThePlace) {
    std::vector<std::string> errors;
    world.log().addListener([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error)
            errors.emplace_back(text);
    });
    EXPECT_EQ(world.instantiate(GetParam().path, Vec3(0)), nullptr);
    EXPECT_EQ(world.objects().size(), 0u);
    ASSERT_FALSE(errors.empty());
    const std::string& error = world.templates().lastError();
    EXPECT_NE(error.find(GetParam().path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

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
