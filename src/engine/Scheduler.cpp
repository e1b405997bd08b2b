/*
 * Runs two kinds of delayed work for components: named operations that fall due at a time, and
 * coroutines that wait for a frame or a time. Owners are kept as an object id and a component
 * serial and looked up before each run, so work whose owner is gone is dropped. Cancelling only
 * marks an entry; each pass of tick() erases finished entries at its end, which keeps indices
 * valid while operations and coroutines add or cancel work.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace sl {

namespace detail {
double scaledNow() {
    World* w = World::current();
    return w ? w->time().time : 0.0;
}
std::uint64_t frameNow() {
    World* w = World::current();
    return w ? w->time().frameCount : 0;
}
}  // namespace detail

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::invoke(Component& owner, std::string op, double due, float repeatSeconds) {
    const TypeInfo* type = owner.type();
    // Checked now, so a wrong name is reported where invoke was called and not when the timer
    // falls due.
    if (!type || !type->findOperation(op)) {
        owner.world().log().error("invoke: \"" + owner.gameObject().name() +
                                  "\" has no operation \"" + op + "\"");
        return;
    }
    timers_.push_back({owner.gameObject().id(), owner.serial(), std::move(op), due, repeatSeconds,
                       nextOrder_++, addedTick(), false});
}

void Scheduler::cancel(const Component& owner, std::string_view op) {
    for (Timer& t : timers_) {
        if (t.serial == owner.serial() && t.op == op)
            t.cancelled = true;
    }
}

void Scheduler::cancelAll(const Component& owner) {
    for (Timer& t : timers_) {
        if (t.serial == owner.serial())
            t.cancelled = true;
    }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view op) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.cancelled && t.serial == owner.serial() && t.op == op;
    });
}

std::size_t Scheduler::timerCount() const {
    return std::count_if(timers_.begin(), timers_.end(),
                         [](const Timer& t) { return !t.cancelled; });
}

void Scheduler::start(Component& owner, Task task, std::uint64_t frame) {
    // Takes the coroutine over from the task, so from here on the scheduler must destroy it. One
    // that ends without waiting is destroyed at once and never enters the list.
    Task::Handle h = task.release();
    if (!h)
        return;
    (void)frame;
    h.resume();  // runs up to its first wait, as a sequence started from code expects
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({owner.gameObject().id(), owner.serial(), h, addedTick()});
}

void Scheduler::stopAll(const Component& owner) {
    for (Routine& r : routines_) {
        if (r.serial == owner.serial() && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    }
}

Component* Scheduler::find(World& world, ObjectId object, std::uint64_t serial) {
    GameObject* go = world.get(object);
    return go ? go->componentBySerial(serial) : nullptr;
}

Component* Scheduler::owner(World& world, Routine& routine) {
    const ObjectRef::Found found = world.lookup(routine.object);
    if (!found.object)
        return nullptr;
    // The serial is searched for again only when the object's component version has changed;
    // otherwise the cached pointer is used.
    if (routine.ownerVersion != found.componentsVersion) {
        routine.owner = found.object->componentBySerial(routine.serial);
        routine.ownerVersion = found.componentsVersion;
    }
    return routine.owner;
}

void Scheduler::tick(World& world) {
    ticking_ = true;
    runTimers(world);
    runRoutines(world);
    ticking_ = false;
    // Raised last: entries stamped with this tick's number fail the tickAdded checks until the
    // next tick.
    ++tick_;
}

void Scheduler::runTimers(World& world) {
    const double now = world.time().time;
    // Collects indices, not pointers, because an operation may add timers and move the vector.
    // Each index appears once, so a timer runs at most once per tick.
    due_.clear();
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        if (!t.cancelled && t.tickAdded < tick_ && t.due <= now)
            due_.push_back(i);
    }
    std::sort(due_.begin(), due_.end(), [this](std::size_t a, std::size_t b) {
        const Timer& x = timers_[a];
        const Timer& y = timers_[b];
        // Timers due at the same time run in the order they were added.
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (std::size_t index : due_) {
        // Copy out: the call may add timers and move the vector.
        Timer& t = timers_[index];
        // An operation run earlier in this pass may have cancelled it.
        if (t.cancelled)
            continue;
        const ObjectId object = t.object;
        const std::uint64_t serial = t.serial;
        const std::string op = t.op;
        // A negative repeat means run once; zero repeats on every tick, as the small floor still
        // moves `due` forward. The timer is updated before the call, so a cancel made inside the
        // operation holds.
        if (t.repeat < 0) {
            t.cancelled = true;
        } else {
            t.due += std::max(t.repeat, 1e-6f);
            // Runs missed in a long frame are dropped, not made up. With due 1.0 and repeat 0.5, a
            // tick at 1.2 sets 1.5 and keeps the rhythm, but a tick at 3.0 sets 3.5.
            if (t.due <= now)
                t.due = now + std::max(t.repeat, 1e-6f);
        }
        Component* c = find(world, object, serial);
        if (!c) {
            timers_[index].cancelled = true;
            continue;
        }
        world.callOperation(*c, op);
    }
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
        timers_.end());
}

void Scheduler::runRoutines(World& world) {
    const double now = world.time().time;
    const std::uint64_t frame = world.time().frameCount;
    // Fixed before the loop, so routines started by a resumed one are not visited in this pass.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task::Handle h = routines_[i].handle;
        if (!h)
            continue;
        Component* c = owner(world, routines_[i]);
        // An inactive owner ends the routine for good; it does not pause until the object is
        // active again.
        if (!c || !c->gameObject().activeInHierarchy()) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        if (routines_[i].tickAdded >= tick_)
            continue;
        auto& p = h.promise();
        // Both waits must be over: the frame is checked even for a wait on time.
        if (frame < p.resumeFrame)
            continue;
        if (p.waitsTime && now < p.resumeAt)
            continue;
        h.resume();
        if (h.done()) {
            h.destroy();
            routines_[i].handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const Routine& r) { return !r.handle; }),
                    routines_.end());
}

// A coroutine handle does not own its frame, so emptying the list without destroy() would leak
// each suspended routine.
void Scheduler::clear() {
    for (Routine& r : routines_) {
        if (r.handle)
            r.handle.destroy();
    }
    routines_.clear();
    timers_.clear();
}

}  // namespace sl
