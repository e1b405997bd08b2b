/*
 * These tests feed PlatformSettings::load() the shipped settings file, small texts written to a
 * temporary file, and a path that does not exist. Each fixture owns a Log whose listener collects
 * error lines, so a test can check the return value, the values filled in and the number and
 * wording of the errors together.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/PlatformSettings.h"

namespace sl::test {
namespace {

class Settings : public ::testing::Test {
protected:
    Log log;
    std::vector<std::string> errors;
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("siegeline-platform-settings-" + std::to_string(::getpid()) + ".json");

    void SetUp() override {
        log.setStderrEnabled(false);
        log.addListener([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error)
                errors.emplace_back(line);
        });
    }
    // remove() just returns false when the file is absent, so tests that never write it need no
    // special handling.
    void TearDown() override { std::filesystem::remove(file); }
    bool loadText(const std::string& text, PlatformSettings& out) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before load() opens it.
        std::ofstream(file) << text;
        return PlatformSettings::load(file.string(), log, out);
    }
};

TEST_F(Settings, TheShippedFileIsComplete) {
    PlatformSettings s;
    ASSERT_TRUE(PlatformSettings::load(
        std::string(SIEGELINE_ASSETS_DIR) + "/" + PlatformSettings::kFile, log, s));
    EXPECT_TRUE(PlatformSettings::isValidAppKey(s.talkingDataAppKey));
    for (const std::string* url :
         {&s.cravenholtStoreUrl, &s.privacyPolicyUrl, &s.googlePrivacyPolicyUrl,
          &s.chartboostPrivacyPolicyUrl, &s.vunglePrivacyPolicyUrl, &s.applovinPrivacyPolicyUrl,
          &s.flurryOptOutUrl, &s.orvanAdsPrivacyPolicyUrl}) {
        // The address is printed on failure because the loop would not otherwise show which entry
        // was wrong.
        EXPECT_TRUE(PlatformSettings::isValidUrl(*url)) << *url;
    }
    EXPECT_TRUE(errors.empty());
}

// Each text holds one mistake, and error is the fragment that identifies it, mostly the path of
// the offending key.
struct BadCase {
    const char* name;
    const char* text;
    const char* error;  // part of the logged error
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadSettings : public Settings, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSettings, AreAClearErrorAndLeaveTheValueEmpty) {
    PlatformSettings s;
    EXPECT_FALSE(loadText(GetParam().text, s));
    // Exactly one error is expected per mistake. This is an ASSERT because the next line reads
    // errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
    EXPECT_TRUE(s.talkingDataAppKey.empty());
    EXPECT_TRUE(s.cravenholtStoreUrl.empty());
    for (const auto& e : errors)
        EXPECT_EQ(e.find("5d1f"), std::string::npos) << "the key is never logged";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettings,
    ::testing::Values(
        BadCase{"Malformed", "{\"talkingDataAppKey\": ", "not valid JSON"},
        BadCase{"NotAnObject", "[1, 2]", "expected a record"},
        BadCase{"UnknownKey", R"({"talkingDataAppKeys": "x"})", "/talkingDataAppKeys"},
        BadCase{"WrongKind", R"({"cravenholtStoreUrl": 3})", "/cravenholtStoreUrl"},
        BadCase{"LowerCaseKey", R"({"talkingDataAppKey": "5d1f07c2ae64b9903c7e2ad15f8b6e4c"})",
                "/talkingDataAppKey"},
        BadCase{"ShortKey", R"({"talkingDataAppKey": "5D1F"})", "/talkingDataAppKey"},
        BadCase{"NotALink", R"x({"cravenholtStoreUrl": "javascript:alert(1)"})x",
                "not an http or https address"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, AMissingFileIsAnError) {
    PlatformSettings s;
    EXPECT_FALSE(PlatformSettings::load(file.string() + ".missing", log, s));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Settings, TheEnvironmentOverridesTheKey) {
    ::setenv(PlatformSettings::kAppKeyEnvironment, "ABCDEF0123456789ABCDEF0123456789", 1);
    PlatformSettings s;
    // The variable is removed right after loading, before the result is checked, so later tests in
    // this process read their key from the file.
    EXPECT_TRUE(loadText(R"({"talkingDataAppKey": "00112233445566778899AABBCCDDEEFF"})", s));
    ::unsetenv(PlatformSettings::kAppKeyEnvironment);
    // The key in the file is well formed too, so this shows that the environment takes precedence,
    // not that it merely fills a gap.
    EXPECT_EQ(s.talkingDataAppKey, "ABCDEF0123456789ABCDEF0123456789");
}

}  // namespace
}  // namespace sl::test
