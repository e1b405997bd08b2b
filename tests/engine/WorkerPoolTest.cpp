#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Probe.h"
#include "engine/WorkerPool.h"

namespace sl::test {
namespace {

struct Case {
    unsigned workers;
    std::size_t count;
    std::size_t minimumRange;
    std::size_t ranges;  // expected
};

// Every item is visited once, ranges are contiguous and numbered in item order, and a pass too
// small to share (or a pool of one) runs as one range on the calling thread.
class WorkerPoolRanges : public ::testing::TestWithParam<Case> {};

TEST_P(WorkerPoolRanges, CoverEveryItemOnce) {
    const Case c = GetParam();
    WorkerPool pool;
    pool.setWorkers(c.workers);
    pool.setMinimumRange(c.minimumRange);
    ASSERT_EQ(pool.rangesFor(c.count), c.ranges);
    std::vector<int> visits(c.count, 0);
    std::vector<std::size_t> begins(c.ranges, 0), ends(c.ranges, 0);
    std::atomic<std::size_t> calls{0};
    for (int pass = 0; pass < 50; ++pass) {
        pool.forRanges(c.count, [&](std::size_t begin, std::size_t end, std::size_t range) {
            ++calls;
            begins[range] = begin;
            ends[range] = end;
            for (std::size_t i = begin; i < end; ++i)
                ++visits[i];
        });
    }
    EXPECT_EQ(calls.load(), 50 * c.ranges);
    for (std::size_t i = 0; i < c.count; ++i)
        ASSERT_EQ(visits[i], 50) << "item " << i;
    for (std::size_t r = 0; r < c.ranges; ++r) {
        EXPECT_EQ(begins[r], r == 0 ? 0 : ends[r - 1]);
        EXPECT_LT(begins[r], ends[r]);
    }
    EXPECT_EQ(ends.back(), c.count);
    EXPECT_EQ(pool.sharedPasses(), c.ranges > 1 ? 50u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkerPoolRanges,
                         ::testing::Values(Case{1, 10000, 16, 1},   // one worker: no sharing
                                           Case{4, 31, 16, 1},      // too few to share
                                           Case{4, 32, 16, 2},      // two ranges of 16
                                           Case{4, 10000, 16, 24},  // six a worker
                                           Case{3, 1001, 1, 18},    // uneven shares
                                           Case{8, 100000, 512, 48}));

TEST(WorkerPool, EmptyPassRunsNothingAndWorkersCanChange) {
    WorkerPool pool;
    EXPECT_GE(pool.workers(), 1u);
    EXPECT_EQ(pool.workers(), WorkerPool::machineWorkers());
    int calls = 0;
    pool.forRanges(0, [&](std::size_t, std::size_t, std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);

    pool.setMinimumRange(1);
    pool.setWorkers(4);
    std::vector<int> seen(64, 0);
    pool.forRanges(seen.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i)
            ++seen[i];
    });
    pool.setWorkers(2);  // the threads are replaced between passes
    pool.forRanges(seen.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i)
            ++seen[i];
    });
    pool.setWorkers(0);  // back to the machine's
    EXPECT_EQ(pool.workers(), WorkerPool::machineWorkers());
    for (int v : seen)
        EXPECT_EQ(v, 2);
}

// Left to itself the pool uses about as many threads as the machine has idle processors, this one
// counted as busy; a number set is kept.
TEST(WorkerPool, UsesTheIdleShareOfTheMachineUnlessTold) {
    struct Share {
        unsigned workers;
        double idle;
        unsigned active;
    };
    for (const Share s :
         {Share{15, 0.0, 1}, Share{15, 0.03, 1}, Share{15, 0.5, 8}, Share{15, 1.0, 15},
          Share{4, 0.3, 2}, Share{1, 1.0, 1}, Share{8, -0.2, 1}, Share{8, 1.7, 8}}) {
        EXPECT_EQ(WorkerPool::activeFor(s.workers, s.idle), s.active)
            << s.workers << " workers, idle " << s.idle;
    }
    WorkerPool pool;
    EXPECT_TRUE(pool.adapts());
    EXPECT_EQ(pool.activeWorkers(), pool.workers());
    pool.setWorkers(3);
    EXPECT_FALSE(pool.adapts());
    EXPECT_EQ(pool.activeWorkers(), 3u);
    pool.setWorkers(0);
    EXPECT_TRUE(pool.adapts());
    // The first look only marks the machine's counters: the frame goes on with every worker,
    // whatever the machine did since it started.
    World world{WorldOptions{testAssets(), 1}};
    pool.beginFrame(world);
    EXPECT_EQ(pool.activeWorkers(), pool.workers());
}

// A range that throws on a helper thread: the pass gives up the ranges not yet begun, and the
// exception reaches the caller only once no thread is inside the task any more; the pool then
// runs the next pass whole.
TEST(WorkerPool, AnExceptionOnAHelperComesBackOnceEveryHelperHasLeft) {
    WorkerPool pool;
    pool.setWorkers(4);
    pool.setMinimumRange(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> inside{0};
    std::atomic<bool> helperIn{false};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const auto task = [&](std::size_t, std::size_t, std::size_t range) {
        struct Inside {
            std::atomic<int>& n;
            explicit Inside(std::atomic<int>& count) : n(count) { ++n; }
            ~Inside() { --n; }
        } in(inside);
        if (std::this_thread::get_id() != caller) {
            helperIn = true;
            // Others are still at their ranges while this one throws.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            throw std::runtime_error("range " + std::to_string(range));
        }
        // The calling thread holds its ranges until a helper has come in (on a loaded machine
        // the helpers may be slow to wake).
        while (!helperIn && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    bool thrown = false;
    try {
        pool.forRanges(64, task);
    } catch (const std::runtime_error& e) {
        thrown = true;
        EXPECT_EQ(inside.load(), 0);
        EXPECT_EQ(std::string(e.what()).rfind("range ", 0), 0u) << e.what();
    }
    ASSERT_TRUE(helperIn.load()) << "no helper took part in 20 s";
    ASSERT_TRUE(thrown);

    std::vector<int> seen(64, 0);
    pool.forRanges(seen.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i)
            ++seen[i];
    });
    for (int v : seen)
        EXPECT_EQ(v, 1);
}

// On the calling thread alone (one worker, or a pass too small to share) the exception simply
// goes through.
TEST(WorkerPool, AnExceptionOfAnUnsharedPassGoesStraightThrough) {
    WorkerPool pool;
    pool.setWorkers(1);
    EXPECT_THROW(pool.forRanges(100, [](std::size_t, std::size_t,
                                        std::size_t) { throw std::logic_error("no"); }),
                 std::logic_error);
}

}  // namespace
}  // namespace sl::test
