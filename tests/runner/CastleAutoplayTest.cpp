/*
 * Checks the autoplay's choice of order as a plain function of three unit counts and whether an
 * attack is under way, with no battle running. Each table row becomes one test, and its text is
 * printed when it fails.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "runner/CastleAutoplay.h"

namespace sl::test {
namespace {

using Order = CastleAutoplay::Order;

struct OrderCase {
    const char* what;
    std::int32_t fighters;
    std::int32_t waiting;
    std::int32_t enemies;
    bool attacking;
    Order order;
};

class AutoplayOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(AutoplayOrders, FollowTheCounts) {
    const OrderCase& c = GetParam();
    CastleAutoplay::Counts counts;
    counts.fighters = c.fighters;
    counts.waiting = c.waiting;
    counts.enemies = c.enemies;
    EXPECT_EQ(CastleAutoplay::Decide(counts, c.attacking), c.order) << c.what;
}

// The last two rows differ only in the waiting count: with 9 fighters against 2 enemies, 3 waiting
// units are sent on and 2 are kept. The third row shows that even no enemies at all do not make 5
// fighters attack.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoplayOrders,
    ::testing::Values(
        OrderCase{"clearly ahead: attack, the waiting ones too", 6, 4, 3, false, Order::Attack},
        OrderCase{"ahead by too little", 6, 0, 4, false, Order::Keep},
        OrderCase{"too few to attack", 5, 0, 0, false, Order::Keep},
        OrderCase{"defending with units waiting: they wait for the attack", 4, 3, 3, false,
                  Order::Keep},
        OrderCase{"outnumbered while attacking: back", 4, 3, 5, true, Order::Defend},
        OrderCase{"a new group at the gate: sent after the others", 9, 3, 2, true, Order::Regroup},
        OrderCase{"too small a group waits", 9, 2, 2, true, Order::Keep}));

}  // namespace
}  // namespace sl::test
