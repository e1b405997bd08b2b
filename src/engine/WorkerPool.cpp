#include "engine/WorkerPool.h"

#include <sched.h>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace sl {
namespace {
// Ranges per thread: several, so that a thread slowed by other work on the machine holds up little.
constexpr std::size_t kRangesPerWorker = 6;
// Inside a step a pass follows the last within a few hundred microseconds (measured at 10,000 a
// side), the next frame's after milliseconds: workers wait awake for the first, asleep for the
// second.
constexpr auto kAwakeFor = std::chrono::microseconds(300);
constexpr int kSpinsBetweenClockLooks = 32;
constexpr int kSpinsBeforeYield = 2000;
constexpr double kLookEvery = 0.25;  // seconds between looks at how busy the machine is

inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
// Sleeping on a word of one's own: the waker calls into the kernel only for a thread that said it
// sleeps (a library wait shares its bookkeeping among words, so every wake would be a call).
void waitOn(std::atomic<std::uint32_t>& word, std::uint32_t before) {
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, before, nullptr,
            nullptr, 0);
#else
    word.wait(before, std::memory_order_seq_cst);
#endif
}

// This process's processor time (user and system) in the ticks of /proc/stat; 0 where unknown.
unsigned long long ownTicks() {
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file)
        return 0;
    char line[1024];
    const bool got = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!got)
        return 0;
    // The name in brackets may hold spaces; the fields after it are plain: state is the 3rd,
    // user and system time the 14th and 15th.
    const char* after = std::strrchr(line, ')');
    unsigned long long user = 0, system = 0;
    if (!after || std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                              &user, &system) != 2)
        return 0;
    return user + system;
}

void wakeOne(std::atomic<std::uint32_t>& word) {
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr,
            nullptr, 0);
#else
    word.notify_one();
#endif
}
}  // namespace

WorkerPool::WorkerPool() : workers_(machineWorkers()), active_(workers_) {}

WorkerPool::~WorkerPool() {
    stopThreads();
}

unsigned WorkerPool::machineWorkers() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;  // a page without threads: every pass runs on the calling thread
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

void WorkerPool::setWorkers(unsigned workers) {
    adaptive_ = workers == 0;
    if (workers == 0)
        workers = machineWorkers();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    workers = 1;
#endif
    active_ = workers;
    lookedAt_ = -1;
    if (workers == workers_)
        return;
    stopThreads();
    workers_ = workers;
}

unsigned WorkerPool::activeFor(unsigned workers, double idleShare) {
    // This thread is busy itself, so one more than the idle processors.
    const double idle = std::clamp(idleShare, 0.0, 1.0) * static_cast<double>(workers);
    return std::clamp(1u + static_cast<unsigned>(idle), 1u, std::max(workers, 1u));
}

void WorkerPool::beginFrame(World&) {
    if (!adaptive_ || workers_ <= 1)
        return;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (lookedAt_ >= 0 && now - lookedAt_ < kLookEvery)
        return;
    // The first line of /proc/stat: user nice system idle iowait irq softirq steal, in ticks.
    std::FILE* file = std::fopen("/proc/stat", "r");
    if (!file)
        return;
    unsigned long long t[8] = {};
    const int read = std::fscanf(file, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &t[0], &t[1],
                                 &t[2], &t[3], &t[4], &t[5], &t[6], &t[7]);
    std::fclose(file);
    if (read < 4)
        return;
    const unsigned long long idle = t[3] + t[4];
    const unsigned long long busy = t[0] + t[1] + t[2] + t[5] + t[6] + t[7];
    // Our own time counts as free: helpers waiting awake for the next pass would otherwise make
    // the machine look busy, and the pool shrink for nothing.
    const unsigned long long own = ownTicks();
    // The first look only sets the mark: totals since the machine started say little of now, so
    // all the workers go on until the next.
    if (lookedAt_ >= 0 && idle + busy > idle_ + busy_) {
        const unsigned long long busyDelta = busy - busy_;
        const unsigned long long ownDelta = own >= own_ ? std::min(own - own_, busyDelta) : 0;
        const double share = static_cast<double>(idle - idle_ + ownDelta) /
                             static_cast<double>(idle + busy - idle_ - busy_);
        active_ = activeFor(workers_, share);
    }
    lookedAt_ = now;
    idle_ = idle;
    busy_ = busy;
    own_ = own;
}

std::size_t WorkerPool::rangesFor(std::size_t count) const {
    if (active_ <= 1 || count < 2 * minimumRange_)
        return 1;
    const std::size_t most =
        std::min<std::size_t>(static_cast<std::size_t>(active_) * kRangesPerWorker, 0xFFFF);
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
    failed_.store(false, std::memory_order_relaxed);
    next_.store(std::uint64_t{generation} << 32 | std::uint64_t{ranges} << 16,
                std::memory_order_release);
    // Only as many threads as there are ranges, and no more than this frame uses, take part.
    const unsigned helpers =
        static_cast<unsigned>(std::min<std::size_t>(std::min(active_, workers_), ranges)) - 1;
    helpers_.store(helpers, std::memory_order_relaxed);
    published_.store(generation, std::memory_order_seq_cst);
    // The helpers wake each other in a tree, so this thread makes at most two calls to do so.
    wakeHelpersOf(-1, generation, helpers);
    takeRanges(generation);
    // The last ranges are short: wait for them awake.
    for (int spins = 0; finished_.load(std::memory_order_acquire) != ranges; ++spins) {
        if (spins < kSpinsBeforeYield)
            pause();
        else
            std::this_thread::yield();
    }
    // Every range is done, so no helper is inside the task any more.
    if (failed_.load(std::memory_order_acquire))
        std::rethrow_exception(std::exchange(failure_, nullptr));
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
        // After a failure the ranges left only count down, so that the caller can go on.
        if (!failed_.load(std::memory_order_relaxed)) {
            try {
                thunk_.load(std::memory_order_relaxed)(task_.load(std::memory_order_relaxed), begin,
                                                       end, r);
            } catch (...) {
                if (!failed_.exchange(true, std::memory_order_acq_rel))
                    failure_ = std::current_exception();
            }
        }
        finished_.fetch_add(1, std::memory_order_acq_rel);
        next = next_.load(std::memory_order_acquire);
    }
}

void WorkerPool::wakeHelpersOf(int node, std::uint32_t generation, unsigned helpers) {
    for (int child = 2 * node + 2; child <= 2 * node + 3; ++child) {
        if (child >= static_cast<int>(helpers))
            return;
        Wake& wake = wakes_[static_cast<std::size_t>(child)];
        // Read after the pass was published: a thread that is not seen asleep here sees the pass.
        if (wake.asleep.load(std::memory_order_seq_cst)) {
            wake.word.store(generation, std::memory_order_seq_cst);
            wakeOne(wake.word);
        }
    }
}

void WorkerPool::workerLoop(unsigned index, std::uint32_t seen) {
    std::atomic<std::uint32_t>& word = wakes_[index].word;
    const auto wanted = [&] {
        return published_.load(std::memory_order_seq_cst) != seen &&
               index < helpers_.load(std::memory_order_seq_cst);
    };
    for (;;) {
        std::uint32_t generation = seen;
        auto awakeUntil = std::chrono::steady_clock::now() + kAwakeFor;
        for (int spins = 0;; ++spins) {
            if (stopping_.load(std::memory_order_acquire))
                return;
            generation = published_.load(std::memory_order_acquire);
            if (generation != seen) {
                if (index < helpers_.load(std::memory_order_acquire))
                    break;
                seen = generation;  // not wanted for this pass
                continue;
            }
            if (spins % kSpinsBetweenClockLooks != 0 ||
                std::chrono::steady_clock::now() < awakeUntil) {
                pause();
                continue;
            }
            // The word is read before saying so and looking a last time: a wake after it changes
            // the word, so the wait returns at once.
            const std::uint32_t before = word.load(std::memory_order_seq_cst);
            wakes_[index].asleep.store(true, std::memory_order_seq_cst);
            if (!stopping_.load(std::memory_order_seq_cst) && !wanted())
                waitOn(word, before);
            wakes_[index].asleep.store(false, std::memory_order_seq_cst);
            awakeUntil = std::chrono::steady_clock::now() + kAwakeFor;
        }
        seen = generation;
        wakeHelpersOf(static_cast<int>(index), generation,
                      helpers_.load(std::memory_order_acquire));
        takeRanges(generation);
    }
}

void WorkerPool::startThreads() {
    stopping_.store(false);
    wakes_ = std::make_unique<Wake[]>(workers_ - 1);
    threads_.reserve(workers_ - 1);
    // Read before the pass that starts them is published, so that they take part in it.
    const std::uint32_t seen = published_.load(std::memory_order_relaxed);
    for (unsigned i = 0; i + 1 < workers_; ++i)
        threads_.emplace_back([this, i, seen] { workerLoop(i, seen); });
}

void WorkerPool::stopThreads() {
    stopping_.store(true, std::memory_order_seq_cst);
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        wakes_[i].word.fetch_add(1, std::memory_order_seq_cst);
        wakeOne(wakes_[i].word);
    }
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
    stopping_.store(false);
}

}  // namespace sl
