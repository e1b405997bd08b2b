#include "engine/WorkerPool.h"

#include <sched.h>

#include <algorithm>

namespace sl {
namespace {
// Ranges per thread: a few, so that a thread slowed by other work on the machine holds up little.
constexpr std::size_t kRangesPerWorker = 4;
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
    const std::size_t most = static_cast<std::size_t>(workers_) * kRangesPerWorker;
    return std::min(most, count / minimumRange_);
}

void WorkerPool::run(std::size_t count, std::size_t ranges, Thunk thunk, void* task) {
    if (threads_.empty())
        startThreads();
    ++sharedPasses_;
    Pass pass;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pass = Pass{thunk, task, count, ranges, pass_.generation + 1};
        pass_ = pass;
        finished_.store(0, std::memory_order_relaxed);
        next_.store(std::uint64_t{pass.generation} << 32, std::memory_order_release);
    }
    wake_.notify_all();
    takeRanges(pass);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == ranges; });
    pass_.thunk = nullptr;
    pass_.task = nullptr;
}

void WorkerPool::takeRanges(const Pass& pass) {
    const std::uint64_t mine = std::uint64_t{pass.generation} << 32;
    std::uint64_t next = next_.load(std::memory_order_acquire);
    for (;;) {
        if ((next & ~std::uint64_t{0xFFFFFFFFu}) != mine)
            return;  // a later pass
        const std::size_t r = static_cast<std::size_t>(next & 0xFFFFFFFFu);
        if (r >= pass.ranges)
            return;
        if (!next_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel))
            continue;
        // Even shares, the first ones one item larger where it does not divide.
        const std::size_t begin = pass.count * r / pass.ranges;
        const std::size_t end = pass.count * (r + 1) / pass.ranges;
        pass.thunk(pass.task, begin, end, r);
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == pass.ranges) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
        next = next_.load(std::memory_order_acquire);
    }
}

void WorkerPool::workerLoop() {
    std::uint32_t seen = 0;
    for (;;) {
        Pass pass;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || pass_.generation != seen; });
            if (stopping_)
                return;
            seen = pass_.generation;
            if (!pass_.thunk)
                continue;  // the pass ended before this thread woke
            pass = pass_;
        }
        takeRanges(pass);
    }
}

void WorkerPool::startThreads() {
    stopping_ = false;
    threads_.reserve(workers_ - 1);
    for (unsigned i = 1; i < workers_; ++i)
        threads_.emplace_back([this] { workerLoop(); });
}

void WorkerPool::stopThreads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    stopping_ = false;
}

}  // namespace sl
