#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ObjectId.h"
#include "engine/Task.h"

namespace sl {

class Component;
class World;

// Timed callbacks by operation name and step sequences, both on scaled time. Work added while a
// tick runs first runs on the next tick.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void invoke(Component& owner, std::string op, double due, float repeatSeconds);
    void cancel(const Component& owner, std::string_view op);
    void cancelAll(const Component& owner);
    bool isInvoking(const Component& owner, std::string_view op) const;

    void start(Component& owner, Task task, std::uint64_t frame);
    void stopAll(const Component& owner);
    std::size_t routineCount() const { return routines_.size(); }
    std::size_t timerCount() const;

    void tick(World& world);
    void clear();

private:
    struct Timer {
        ObjectId object;
        std::uint64_t serial;
        std::string op;
        double due;
        float repeat;  // < 0: once
        std::uint64_t order;
        std::uint64_t tickAdded;
        bool cancelled;
    };
    struct Routine {
        ObjectId object;
        std::uint64_t serial;
        Task::Handle handle;
        std::uint64_t tickAdded;
        // The owner as last found, good while its object's components version stays.
        Component* owner = nullptr;
        std::uint64_t ownerVersion = 0;
    };
    void runTimers(World& world);
    void runRoutines(World& world);
    static Component* find(World& world, ObjectId object, std::uint64_t serial);
    static Component* owner(World& world, Routine& routine);

    std::vector<Timer> timers_;
    std::vector<Routine> routines_;
    std::vector<std::size_t> due_;  // reused so that steady frames allocate nothing
    std::uint64_t nextOrder_ = 0;
    std::uint64_t tick_ = 1;
    bool ticking_ = false;
    // Work added between ticks belongs to the coming tick; work added during a tick, to the next.
    std::uint64_t addedTick() const { return ticking_ ? tick_ : tick_ - 1; }
};

}  // namespace sl
