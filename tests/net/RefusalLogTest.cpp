// Refusal lines: the first of each kind from each sender, then counts.
#include <gtest/gtest.h>

#include "engine/LogCapture.h"
#include "net/RefusalLog.h"

namespace sl::test {
namespace {

TEST(RefusalLogTest, LinesDifferingOnlyInTheirNumbersAreOfOneKind) {
    const std::vector<std::pair<const char*, const char*>> same = {
        {"unit 7 is not in troops (5 rows)", "unit 99 is not in troops (5 rows)"},
        {"unit 4 costs 40, the player has 3.5", "unit 2 costs 20, the player has 1e+10"},
        {"unknown command 00000077", "unknown command 9DBBB3EF"},
        {"connection 2 has no authority over object 5",
         "connection 3 has no authority over object 17"},
    };
    for (const auto& [a, b] : same)
        EXPECT_EQ(RefusalLog::kindOf(a), RefusalLog::kindOf(b)) << a;
    EXPECT_EQ(RefusalLog::kindOf("unit 7 is not in troops (5 rows)"),
              "unit # is not in troops (# rows)");
    // Other words, or a sign, make another kind.
    EXPECT_NE(RefusalLog::kindOf("unit -1 is not in troops"),
              RefusalLog::kindOf("unit 1 is not in troops"));
    EXPECT_NE(RefusalLog::kindOf("position is not finite"),
              RefusalLog::kindOf("position (1, 2, 3) is not on the battle ground"));
}

TEST(RefusalLogTest, TheFirstIsWrittenTheRestCountedPerSenderAndPeriod) {
    Log log;
    LogCapture lines(log);
    RefusalLog refusals(5);
    auto write = [&](std::uint32_t sender, const std::string& line, double at) {
        return refusals.write(log, LogLevel::Warning, sender, line, at);
    };
    EXPECT_TRUE(write(2, "Refused X from connection 2: unit 7", 0));
    EXPECT_FALSE(write(2, "Refused X from connection 2: unit 8", 1));
    EXPECT_FALSE(write(2, "Refused X from connection 2: unit 9", 2));
    // Another sender's first is news.
    EXPECT_TRUE(write(3, "Refused X from connection 3: unit 7", 2));
    refusals.report(log, 4.9);
    EXPECT_EQ(lines.count(LogLevel::Warning), 2);
    refusals.report(log, 5.0);
    EXPECT_EQ(lines.count(LogLevel::Warning), 3);
    EXPECT_TRUE(
        lines.contains("2 more like \"Refused X from connection 2: unit 7\" in the last 5 s"));
    // Nothing more to tell: no line. A kind stays known, so a later one is counted, and told at
    // the next look since its period has long passed.
    refusals.report(log, 10.0);
    EXPECT_EQ(lines.count(LogLevel::Warning), 3);
    EXPECT_FALSE(write(2, "Refused X from connection 2: unit 1", 16));
    refusals.report(log, 16.0);
    EXPECT_TRUE(
        lines.contains("1 more like \"Refused X from connection 2: unit 7\" in the last 11 s"));
    // A sender that goes has what is counted for it written at once, and is forgotten.
    EXPECT_FALSE(write(2, "Refused X from connection 2: unit 2", 16.5));
    refusals.forget(log, 2, 17);
    EXPECT_TRUE(
        lines.contains("1 more like \"Refused X from connection 2: unit 7\" in the last 1 s"));
    EXPECT_TRUE(write(2, "Refused X from connection 2: unit 3", 17));
}

}  // namespace
}  // namespace sl::test
