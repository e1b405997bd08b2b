/*
 * Checks the grid's neighbour queries against a plain distance test over all points. build() sorts
 * the points into cells, and order() maps a slot in that sorted sequence back to the index of the
 * point as it was passed in. One query hands over single slots and the other hands over half-open
 * runs of slots; both must give the same sequence. The cases cover crowds in a compact box and
 * crowds with one far point.
 */
#include "engine/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace sl {
namespace {

struct Points {
    std::vector<float> xs;
    std::vector<float> zs;
};

// A crowd in a box, plus, where asked, one point far away: that one turns the grid to hashing.
Points crowd(std::uint32_t seed, std::size_t count, bool stray) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-30.0f, 30.0f);
    Points p;
    // The x and z values are drawn in pairs from one seeded generator, so swapping the two calls
    // would give another crowd.
    for (std::size_t i = 0; i < count; ++i) {
        p.xs.push_back(coordinate(random));
        p.zs.push_back(coordinate(random));
    }
    // Some on one spot and some on cell borders, where rounding decides the cell.
    for (int i = 0; i < 5; ++i) {
        p.xs.push_back(3.0f);
        p.zs.push_back(-4.0f);
        p.xs.push_back(static_cast<float>(i) * 1.5f);
        p.zs.push_back(-static_cast<float>(i) * 1.5f);
    }
    // At a cell size of 1.5 the box spans about 40 cells, while a point at x = 10 million
    // stretches the width to more than 6 million.
    if (stray) {
        p.xs.push_back(1.0e7f);
        p.zs.push_back(-2.0e6f);
    }
    return p;
}

struct GridCase {
    bool stray;
    float cell;
    float radius;
};

class SpatialGridQuery : public ::testing::TestWithParam<GridCase> {};

// Every point within the radius is handed over exactly once, and both ways of asking hand over
// the same points in the same order: callers' results depend on that order.
TEST_P(SpatialGridQuery, HandsOverEveryPointInReachOnceInOneOrder) {
    const GridCase c = GetParam();
    const Points p = crowd(11, 400, c.stray);
    SpatialGrid grid;
    grid.build(p.xs.data(), p.zs.data(), p.xs.size(), c.cell);

    // Sorted, the order must read 0, 1, 2 and so on, which proves that no point was lost or
    // entered twice.
    std::vector<std::uint32_t> order = grid.order();
    std::sort(order.begin(), order.end());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(order[i], i);

    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    for (int q = 0; q < 200; ++q) {
        // The first ten queries sit exactly on a point. The others reach 10 units past the box, so
        // some look in from outside or find nothing.
        const float x = q < 10 ? p.xs[static_cast<std::size_t>(q)] : coordinate(random);
        const float z = q < 10 ? p.zs[static_cast<std::size_t>(q)] : coordinate(random);
        std::vector<std::uint32_t> single;
        grid.forEachNear(x, z, c.radius, [&](std::uint32_t slot) { single.push_back(slot); });
        std::vector<std::uint32_t> runs;
        grid.forEachRunNear(x, z, c.radius, [&](std::uint32_t begin, std::uint32_t end) {
            ASSERT_LT(begin, end);
            for (std::uint32_t k = begin; k < end; ++k)
                runs.push_back(k);
        });
        ASSERT_EQ(single, runs);

        std::vector<bool> seen(p.xs.size(), false);
        for (std::uint32_t slot : single) {
            // Slots are positions in the grid's own order, so they must be translated before they
            // are compared with xs and zs.
            const std::uint32_t point = grid.order()[slot];
            ASSERT_FALSE(seen[point]) << "point " << point << " handed over twice";
            seen[point] = true;
        }
        // The check goes one way: points beyond the radius may be handed over as well, so callers
        // must test the distance themselves.
        for (std::size_t i = 0; i < p.xs.size(); ++i) {
            const float dx = p.xs[i] - x;
            const float dz = p.zs[i] - z;
            if (dx * dx + dz * dz <= c.radius * c.radius) {
                EXPECT_TRUE(seen[i]) << "point " << i << " at (" << p.xs[i] << ", " << p.zs[i]
                                     << ") missed from (" << x << ", " << z << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DenseAndHashed, SpatialGridQuery,
                         ::testing::Values(GridCase{false, 1.5f, 2.5f}, GridCase{false, 4.0f, 1.0f},
                                           GridCase{false, 0.7f, 3.0f}, GridCase{true, 1.5f, 2.5f},
                                           GridCase{true, 0.5f, 4.0f}));

TEST(SpatialGridTest, AnEmptyGridAndAnOverwideQueryHandOverNothing) {
    SpatialGrid grid;
    int visits = 0;
    grid.build(nullptr, nullptr, 0, 1.0f);
    grid.forEachNear(0, 0, 5, [&](std::uint32_t) { ++visits; });
    const float xs[] = {0.0f, 1.0f};
    const float zs[] = {0.0f, 1.0f};
    grid.build(xs, zs, 2, 1.0f);
    // A radius of 1000 cells yields no points at all, even though both lie within it. With radius
    // 2 both are found, the farther being about 1.41 away.
    grid.forEachNear(0, 0, 1000, [&](std::uint32_t) { ++visits; });
    EXPECT_EQ(visits, 0);
    grid.forEachNear(0, 0, 2, [&](std::uint32_t) { ++visits; });
    EXPECT_EQ(visits, 2);
}

}  // namespace
}  // namespace sl
