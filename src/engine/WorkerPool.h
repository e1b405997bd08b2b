#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/System.h"

namespace sl {

// Threads that share out an engine pass over many independent items (navigation's per-agent
// passes, the animators' advance). A pass is cut into contiguous ranges that the calling thread
// and the workers take in turn; it returns once every range is done. Each item's outcome must
// depend on the item alone, so that the result is the same however the ranges fall.
//
// One per world (`world.system<WorkerPool>()`), sized from the processors this process may run on;
// with one worker, or a pass too small to be worth sharing, everything runs on the calling thread
// exactly as a plain loop would. Threads start at the first pass that shares work.
class WorkerPool : public System {
public:
    WorkerPool();
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Processors this process may run on (its affinity), at least 1.
    static unsigned machineWorkers();

    // Threads a pass may use, the calling one included. 0 (the default) means machineWorkers(),
    // of which each frame uses about as many as the machine has left idle lately, or spent on
    // this process (looked at four times a second; on a machine busy with other work, fewer
    // threads go faster).
    void setWorkers(unsigned workers);
    unsigned workers() const { return workers_; }
    // Threads this frame's passes use.
    unsigned activeWorkers() const { return active_; }
    bool adapts() const { return adaptive_; }
    // At most `workers()`, at least 1, from the share of idle processor time; public for tests.
    static unsigned activeFor(unsigned workers, double idleShare);

    void beginFrame(World& world) override;
    // Items below which a range is not worth handing to another thread.
    void setMinimumRange(std::size_t items) { minimumRange_ = items > 0 ? items : 1; }
    std::size_t minimumRange() const { return minimumRange_; }

    // Passes shared with the workers so far.
    std::uint64_t sharedPasses() const { return sharedPasses_; }

    // How many ranges a pass over `count` items is cut into (what per-range results need).
    std::size_t rangesFor(std::size_t count) const;

    // Calls task(begin, end, range) for ranges covering [0, count), range numbered from 0 in
    // item order; returns when all have run. An exception thrown by the task, on any thread,
    // leaves the ranges not yet begun undone and is thrown here once every helper has left the
    // pass (the first one thrown, where several are).
    template <class Task>
    void forRanges(std::size_t count, Task&& task) {
        const std::size_t ranges = rangesFor(count);
        if (ranges <= 1) {
            if (count > 0)
                task(std::size_t{0}, count, std::size_t{0});
            return;
        }
        using Fn = std::remove_reference_t<Task>;
        run(count, ranges, &call<Fn>, const_cast<void*>(static_cast<const void*>(&task)));
    }

private:
    using Thunk = void (*)(void* task, std::size_t begin, std::size_t end, std::size_t range);
    template <class Task>
    static void call(void* task, std::size_t begin, std::size_t end, std::size_t range) {
        (*static_cast<Task*>(task))(begin, end, range);
    }
    void run(std::size_t count, std::size_t ranges, Thunk thunk, void* task);
    void startThreads();
    void stopThreads();
    // index from 0; helps while below helpers_; `seen` is the last pass it need not join.
    void workerLoop(unsigned index, std::uint32_t seen);
    void takeRanges(std::uint32_t generation);
    // Wakes the sleeping helpers below `node` in the wake tree (-1: the calling thread).
    void wakeHelpersOf(int node, std::uint32_t generation, unsigned helpers);

    unsigned workers_ = 1;
    unsigned active_ = 1;
    bool adaptive_ = true;
    // The last look at the machine: when, and its busy and idle processor time.
    double lookedAt_ = -1;
    unsigned long long busy_ = 0;
    unsigned long long idle_ = 0;
    unsigned long long own_ = 0;  // this process's share of busy_
    std::size_t minimumRange_ = 512;
    std::uint64_t sharedPasses_ = 0;
    std::vector<std::thread> threads_;

    // The pass being shared: read only by a thread that holds one of its ranges, which keeps the
    // pass (and so these) from changing until that range is done.
    std::atomic<Thunk> thunk_{nullptr};
    std::atomic<void*> task_{nullptr};
    std::atomic<std::size_t> count_{0};
    // The pass's generation (high half), its number of ranges and the next range to take (a
    // quarter each): a range is taken by one exchange, so a thread late for a pass can never
    // take a range of the next one.
    std::atomic<std::uint64_t> next_{0};
    std::atomic<std::size_t> finished_{0};
    std::atomic<std::uint32_t> published_{0};  // the latest pass's generation
    // The pass's first exception, written by the thread that set failed_ and read by the caller
    // once every range is done.
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;

    // Workers wait for a pass spinning a while, then asleep, each on a word of its own and saying
    // so: only a sleeper costs a call into the kernel to wake, the caller wakes at most two and
    // each woken helper two more, and none of them has a lock to queue for.
    struct alignas(64) Wake {
        std::atomic<std::uint32_t> word{0};
        std::atomic<bool> asleep{false};
    };
    std::unique_ptr<Wake[]> wakes_;     // one a worker
    std::atomic<unsigned> helpers_{0};  // workers that take part in the latest pass
    std::atomic<bool> stopping_{false};
};

}  // namespace sl
