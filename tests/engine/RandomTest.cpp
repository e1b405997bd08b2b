/*
 * Checks a seeded random generator and the millisecond clock that can seed it. Statistical tests
 * use fixed seeds, so they give the same result on every run, and their tolerances leave wide room
 * for chance. Other tests pin down the bounds, with the upper one excluded for ints and included
 * for floats, and the link between equal clock readings and equal draws.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/TickClock.h"

namespace {

using sl::Random;
using sl::TickClock;

constexpr int kDraws = 20000;

// Takes the generator by value, so the caller's own does not advance and can be compared again
// from the same state.
std::vector<int> intDraws(Random random, int count) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        draws.push_back(random.range(0, 1000));
    }
    return draws;
}

TEST(RandomTest, ValueCoversUnitInterval) {
    Random random(1);
    // Both extremes start at the opposite end, so the first draw already moves them.
    float lowest = 1.0f;
    float highest = 0.0f;
    double sum = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
    }
    // Of 20000 even draws about 20 fall below 0.001, so finding none would point to a gap.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    // The mean of 20000 even draws strays by about 0.002, so 0.01 is roughly five times the usual
    // error.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

struct IntCase {
    int lo;
    int hi;
};

TEST(RandomTest, IntRangeHitsEveryValueButNeverTheUpperBound) {
    const std::vector<IntCase> cases = {{0, 1}, {0, 2}, {5, 9}, {-3, 3}, {0, 16}, {-10, -7}};
    Random random(2);
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::set<int> seen;
        // 5000 draws over at most 16 values give each one more than 300 chances to appear.
        for (int i = 0; i < kDraws / 4; ++i) {
            const int v = random.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo));
    }
}

TEST(RandomTest, IntRangeIsEvenlySpread) {
    Random random(3);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < kDraws; ++i) {
        ++counts[random.range(0, 10)];
    }
    for (int count : counts) {
        // Each count should be near 2000, and 400 either way is allowed; chance alone moves it by
        // about 42.
        EXPECT_NEAR(count, kDraws / 10, kDraws / 50);
    }
}

TEST(RandomTest, EmptyIntRangeGivesLowerBound) {
    Random random(4);
    EXPECT_EQ(random.range(5, 5), 5);
    // An upper bound below the lower one counts as empty too; the bounds are not swapped, unlike
    // for floats.
    EXPECT_EQ(random.range(5, 3), 5);
    EXPECT_EQ(random.range(-1, -8), -1);
}

TEST(RandomTest, WidestIntRangeStaysInBounds) {
    Random random(5);
    // The width of this range, 2^32 - 1, does not fit an int, so computing it as hi - lo in int
    // would overflow. No check against lo is needed, since no int is smaller.
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = random.range(lo, hi);
        ASSERT_LT(v, hi);
        sawNegative = sawNegative || v < 0;
        sawPositive = sawPositive || v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

struct FloatCase {
    float lo;
    float hi;
};

TEST(RandomTest, FloatRangeStaysWithinBothBounds) {
    const std::vector<FloatCase> cases = {
        {-1.0f, 1.0f}, {7.0f, 14.0f}, {5.0f, -5.0f}, {0.0f, 1e-6f}, {-1e30f, 1e30f}};
    Random random(6);
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        // The case 5 to -5 has its bounds reversed and must still give draws between them.
        const float lo = std::min(c.lo, c.hi);
        const float hi = std::max(c.lo, c.hi);
        double sum = 0.0;
        for (int i = 0; i < kDraws / 4; ++i) {
            const float v = random.range(c.lo, c.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        // The tolerance is 2 percent of the width, about five times the usual error of a mean over
        // 5000 draws.
        EXPECT_NEAR(sum / (kDraws / 4), (static_cast<double>(lo) + hi) / 2, (hi - lo) * 0.02);
    }
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    Random random(7);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
    // Between two neighbouring floats every draw lands on one end or the other.
    const float lo = 1.0f;
    const float hi = std::nextafter(lo, 2.0f);
    int atLo = 0;
    int atHi = 0;
    for (int i = 0; i < 1000; ++i) {
        const float v = random.range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        (v == lo ? atLo : atHi) += 1;
    }
    EXPECT_GT(atLo, 0);
    EXPECT_GT(atHi, 0);
}

TEST(RandomTest, SameSeedSameDraws) {
    EXPECT_EQ(intDraws(Random(42), 50), intDraws(Random(42), 50));
    EXPECT_NE(intDraws(Random(42), 50), intDraws(Random(43), 50));

    Random reseeded(1);
    // Moves the generator on first, so the check shows that seed discards earlier progress.
    reseeded.range(0, 10);
    reseeded.seed(42);
    EXPECT_EQ(intDraws(reseeded, 50), intDraws(Random(42), 50));

    Random a(9);
    Random b(9);
    // Mixes both kinds of draw, so the two must use up the generator's state in step.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.value(), b.value());
        ASSERT_EQ(a.range(-5.0f, 5.0f), b.range(-5.0f, 5.0f));
    }
}

TEST(RandomTest, GeneratorsFromTheSameMillisecondAgree) {
    TickClock clock;
    // Freezing the clock makes both generators start from the same reading, however long the draws
    // between them take.
    clock.setManual(987654321);
    const auto first = intDraws(Random::fromTick(clock), 50);
    EXPECT_EQ(intDraws(Random::fromTick(clock), 50), first);

    clock.advance(1);
    EXPECT_NE(intDraws(Random::fromTick(clock), 50), first);
}

TEST(TickClockTest, ManualClockMovesOnlyByHand) {
    TickClock clock;
    EXPECT_FALSE(clock.isManual());
    clock.setManual(1000);
    EXPECT_TRUE(clock.isManual());
    EXPECT_EQ(clock.nowMs(), 1000);
    clock.advance(250);
    EXPECT_EQ(clock.nowMs(), 1250);
    // A manual clock may also go back.
    clock.advance(-50);
    EXPECT_EQ(clock.nowMs(), 1200);
}

TEST(TickClockTest, SteadyClockNeverGoesBack) {
    TickClock clock;
    std::int64_t last = clock.nowMs();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = clock.nowMs();
        ASSERT_GE(now, last);
        last = now;
    }
    // Advancing a steady clock freezes it at its reading plus the step.
    const std::int64_t before = clock.nowMs();
    clock.advance(10);
    EXPECT_TRUE(clock.isManual());
    // Not an exact match, because the steady clock may move on between the reading and the
    // advance.
    EXPECT_GE(clock.nowMs(), before + 10);
    clock.setSteady();
    EXPECT_FALSE(clock.isManual());
}

}  // namespace
