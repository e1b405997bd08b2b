#include "engine/WorkerPool.h"

#include <sched.h>

#include <algorithm>

namespace sl {
namespace {
// Ranges per thread: several, so that a thread slowed by other work on the machine holds up little.
constexpr std::size_t kRangesPerWorker = 6;
// A pass follows the last within some tens of microseconds inside a step, and the next step's
// within milliseconds: workers wait awake for the first, asleep for the second.
constexpr int kSpinsBeforeSleep = 50000;
constexpr int kSpinsBeforeYield = 2000;

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
}  // namespace

WorkerPool::WorkerPool() : workers_(machineWorkers()) {}

WorkerPool::~WorkerPool() {
    stopThreads();
}

unsigned WorkerPool::machineWorkers() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

void WorkerPool::setWorkers(unsigned workers) {
    if (workers == 0)
        workers = machineWorkers();
    if (workers == workers_)
        return;
    stopThreads();
    workers_ = workers;
}

std::size_t WorkerPool::rangesFor(std::size_t count) const {
    if (workers_ <= 1 || count < 2 * minimumRange_)
        return 1;
    const std::size_t most =
        std::min<std::size_t>(static_cast<std::size_t>(workers_) * kRangesPerWorker, 0xFFFF);
    return std::min(most, count / minimumRange_);
}

void WorkerPool::run(std::size_t count, std::size_t ranges, Thunk thunk, void* task) {
    if (threads_.empty())
        startThreads();
    ++sharedPasses_;
    const std::uint32_t generation = published_.load(std::memory_order_relaxed) + 1;
    thunk_.store(thunk, std::memory_order_relaxed);
    task_.store(task, std::memory_order_relaxed);
    count_.store(count, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    next_.store(std::uint64_t{generation} << 32 | std::uint64_t{ranges} << 16,
                std::memory_order_release);
    published_.store(generation, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    takeRanges(generation);
    // The last ranges are short: wait for them awake.
    for (int spins = 0; finished_.load(std::memory_order_acquire) != ranges; ++spins) {
        if (spins < kSpinsBeforeYield)
            pause();
        else
            std::this_thread::yield();
    }
}

void WorkerPool::takeRanges(std::uint32_t generation) {
    std::uint64_t next = next_.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<std::uint32_t>(next >> 32) != generation)
            return;  // a later pass
        const std::size_t ranges = static_cast<std::size_t>((next >> 16) & 0xFFFFu);
        const std::size_t r = static_cast<std::size_t>(next & 0xFFFFu);
        if (r >= ranges)
            return;
        if (!next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
            continue;
        // Holding range r, the pass stays as it is until r is done.
        const std::size_t count = count_.load(std::memory_order_relaxed);
        // Even shares, the first ones one item larger where it does not divide.
        const std::size_t begin = count * r / ranges;
        const std::size_t end = count * (r + 1) / ranges;
        thunk_.load(std::memory_order_relaxed)(task_.load(std::memory_order_relaxed), begin, end,
                                               r);
        finished_.fetch_add(1, std::memory_order_acq_rel);
        next = next_.load(std::memory_order_acquire);
    }
}

void WorkerPool::workerLoop() {
    std::uint32_t seen = published_.load(std::memory_order_acquire);
    for (;;) {
        std::uint32_t generation = seen;
        for (int spins = 0;; ++spins) {
            if (stopping_.load(std::memory_order_acquire))
                return;
            generation = published_.load(std::memory_order_acquire);
            if (generation != seen)
                break;
            if (spins < kSpinsBeforeSleep) {
                pause();
                continue;
            }
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] {
                    return stopping_.load(std::memory_order_seq_cst) ||
                           published_.load(std::memory_order_seq_cst) != seen;
                });
            }
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
            spins = 0;
        }
        seen = generation;
        takeRanges(generation);
    }
}

void WorkerPool::startThreads() {
    stopping_.store(false);
    threads_.reserve(workers_ - 1);
    for (unsigned i = 1; i < workers_; ++i)
        threads_.emplace_back([this] { workerLoop(); });
}

void WorkerPool::stopThreads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true, std::memory_order_seq_cst);
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    stopping_.store(false);
}

}  // namespace sl
