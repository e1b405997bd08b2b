#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "runner/FormationAutoplay.h"

namespace sl::test {
namespace {

struct PlanCase {
    const char* what;
    std::vector<std::int32_t> rows;
    std::vector<std::int32_t> prices;
    std::int32_t gold;
    std::size_t slots;
    std::size_t units;  // how many the gold and slots allow under the rule
};

class AutoplayPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AutoplayPlan, SpendsTheGoldOnTheFreeSlots) {
    const PlanCase& c = GetParam();
    const std::vector<std::int32_t> picks =
        FormationAutoplay::Plan(c.rows, c.prices, c.gold, c.slots);
    std::map<std::int32_t, std::int32_t> price;
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        price[c.rows[i]] = c.prices[i];
    std::int32_t spent = 0;
    for (std::int32_t row : picks) {
        ASSERT_TRUE(price.count(row)) << "only rows on offer";
        EXPECT_GT(price[row], 0);
        spent += price[row];
    }
    EXPECT_LE(spent, c.gold);
    EXPECT_EQ(picks.size(), c.units);
    // Either every slot is used or nothing more can be paid for.
    std::int32_t cheapest = 0;
    for (std::int32_t p : c.prices) {
        if (p > 0 && (cheapest == 0 || p < cheapest))
            cheapest = p;
    }
    if (picks.size() < c.slots && cheapest > 0) {
        EXPECT_LT(c.gold - spent, cheapest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoplayPlan,
    ::testing::Values(PlanCase{"one row", {1}, {30}, 243, 36, 8},
                      PlanCase{"few slots", {1}, {30}, 1000, 3, 3},
                      PlanCase{
                          "little gold per slot buys the cheapest", {1, 5}, {30, 20}, 100, 36, 5},
                      PlanCase{"nothing affordable", {1, 5}, {30, 20}, 10, 36, 0},
                      PlanCase{"free rows are skipped", {2}, {0}, 500, 36, 0},
                      PlanCase{"slots run out first", {1, 5}, {30, 20}, 5000, 36, 36}));

TEST(AutoplayPlanMix, TakesTheRowsASlotCanPayForInTurn) {
    // 1146 gold over 36 slots: a slot may cost up to four times 31.8, so the 300 row waits until
    // the gold left per free slot has grown.
    const std::vector<std::int32_t> picks =
        FormationAutoplay::Plan({6, 1, 5}, {300, 30, 20}, 1146, 36);
    ASSERT_GE(picks.size(), 2u);
    EXPECT_EQ(picks[0], 1) << "dearest allowed first";
    EXPECT_EQ(picks[1], 5);
    const auto dear = std::find(picks.begin(), picks.end(), 6);
    EXPECT_GT(dear - picks.begin(), 18) << "the dear row only once the line stands";
}

}  // namespace
}  // namespace sl::test
