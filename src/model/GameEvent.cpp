/*
 * Keeps an event's subscribers and calls them in the order they subscribed. handlers_ and removed_
 * run in parallel, and positions_ maps a serial to the indices of its live entries, so
 * unsubscribing marks an entry instead of shifting the rest. mutex_ guards all of them and is held
 * only while they are read or changed, not during the calls.
 */
#include "model/GameEvent.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace sl {

void GameEvent::Handlers::raise() const {
    List snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot.reserve(live_);
        for (std::size_t i = 0; i < handlers_.size(); ++i) {
            if (!removed_[i])
                snapshot.push_back(handlers_[i]);
        }
    }
    // Called unlocked: a handler may subscribe, unsubscribe or raise again.
    for (const Handler& h : snapshot) {
        // Serial 0 means there is no receiver. Otherwise the component is looked up right before
        // its call, and skipped if it can no longer be found.
        if (h.serial == 0) {
            h.thunk(nullptr, h.method);
            continue;
        }
        GameObject* object = h.object.get();
        Component* receiver = object ? object->componentBySerial(h.serial) : nullptr;
        if (receiver)
            h.thunk(receiver, h.method);
    }
}

std::size_t GameEvent::Handlers::subscriberCount() const {
    std::lock_guard lock(mutex_);
    return live_;
}

void GameEvent::Handlers::subscribe(void (*function)()) {
    update(makeHandler(function), true);
}

void GameEvent::Handlers::clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
    removed_.clear();
    positions_.clear();
    live_ = 0;
}

void GameEvent::Handlers::update(const Handler& handler, bool add) {
    std::lock_guard lock(mutex_);
    if (add) {
        positions_.emplace(handler.serial, static_cast<std::uint32_t>(handlers_.size()));
        handlers_.push_back(handler);
        removed_.push_back(false);
        ++live_;
        return;
    }
    // Removes the latest match: a handler at indices 2 and 5 loses 5 first.
    const auto [first, last] = positions_.equal_range(handler.serial);
    auto latest = last;
    for (auto it = first; it != last; ++it) {
        if (handlers_[it->second].sameAs(handler) &&
            (latest == last || it->second > latest->second))
            latest = it;
    }
    if (latest == last)
        return;
    removed_[latest->second] = true;
    positions_.erase(latest);
    --live_;
    // Removed entries are dropped once they outnumber the live ones: each costs its share once.
    if (handlers_.size() - live_ > std::max<std::size_t>(live_, 32))
        compact();
}

// Needs the lock that update() holds. Live entries at 0, 2 and 5 move to 0, 1 and 2, so positions_
// is rebuilt.
void GameEvent::Handlers::compact() {
    List kept;
    kept.reserve(live_);
    positions_.clear();
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        if (removed_[i])
            continue;
        positions_.emplace(handlers_[i].serial, static_cast<std::uint32_t>(kept.size()));
        kept.push_back(handlers_[i]);
    }
    handlers_ = std::move(kept);
    removed_.assign(handlers_.size(), false);
}

}  // namespace sl
