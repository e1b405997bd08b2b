#include "frontend/LaunchClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sl::frontend {
namespace {

// Fields 3 to 21 of a /proc/<pid>/stat line, before the start time (field 22).
const std::string kMiddle = "S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";

TEST(LaunchClockTest, StartTicksAreTheTwentySecondField) {
    struct Case {
        std::string line;
        std::optional<unsigned long long> ticks;
    };
    const Case cases[] = {
        {"42 (siegeline) " + kMiddle + " 123456 999 0", 123456},
        // The program's name may hold spaces and parentheses: only the last ')' ends it.
        {"42 (a (b) c) " + kMiddle + " 77 999", 77},
        {"42 (siegeline) " + kMiddle + " 5", 5},
        {"42 (siegeline) " + kMiddle, std::nullopt},             // cut short
        {"42 (siegeline) " + kMiddle + " -5 1", std::nullopt},   // not a count
        {"42 (siegeline) " + kMiddle + " 12x 1", std::nullopt},  // not a number
        {"42 siegeline " + kMiddle + " 5", std::nullopt},        // no name in parentheses
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LaunchClock::startTicks(c.line), c.ticks);
    }
}

TEST(LaunchClockTest, ThisProcessWasLaunchedAMomentAgo) {
    const auto since = LaunchClock::secondsSinceLaunch();
    ASSERT_TRUE(since);
    EXPECT_GE(*since, 0.0);
    EXPECT_LT(*since, 24 * 3600.0);  // a test binary does not run for a day
}

}  // namespace
}  // namespace sl::frontend
