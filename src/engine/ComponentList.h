#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace sl {

// The live components a System steps, in the order they were enabled. Components add themselves in
// onEnable() and remove themselves in onDisable(); a removal leaves a hole, closed in one pass
// before or after the next walk, and a component added during forEach() is first visited on the
// next one.
//
// Each component keeps its own place in the list (the member `Place`, kUnlisted when not listed),
// so adding and removing cost the same however many components there are.
inline constexpr std::size_t kUnlisted = std::numeric_limits<std::size_t>::max();

template <class T, std::size_t T::*Place>
class ComponentList {
public:
    void add(T& component) {
        if (component.*Place != kUnlisted)
            return;
        component.*Place = items_.size();
        items_.push_back(&component);
    }

    void remove(T& component) {
        const std::size_t at = component.*Place;
        if (at == kUnlisted || at >= items_.size() || items_[at] != &component)
            return;
        items_[at] = nullptr;
        component.*Place = kUnlisted;
        holes_ = true;
    }

    template <class F>
    void forEach(F&& visit) {
        if (walking_ == 0)
            close();
        ++walking_;
        const std::size_t count = items_.size();
        constexpr std::size_t kAhead = 8;  // the walk waits for memory: ask for it early
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kAhead < count && items_[i + kAhead]) {
                const char* next = reinterpret_cast<const char*>(items_[i + kAhead]);
                __builtin_prefetch(next);
                __builtin_prefetch(next + 64);  // past the Component fields
            }
            if (T* item = items_[i])
                visit(*item);
        }
        if (--walking_ == 0)
            close();
    }

    // For a walk shared across threads: close() first, then read slots 0 to slots() - 1 with at()
    // (null where one left) inside hold(), which keeps the places as they are while it runs, as
    // forEach() does.
    void tidy() {
        if (walking_ == 0)
            close();
    }
    std::size_t slots() const { return items_.size(); }
    T* at(std::size_t slot) const { return items_[slot]; }
    template <class F>
    void hold(F&& walk) {
        ++walking_;
        walk();
        if (--walking_ == 0)
            close();
    }

    // The first live component, or nullptr.
    T* first() const {
        for (T* item : items_) {
            if (item)
                return item;
        }
        return nullptr;
    }

    std::size_t size() const { return items_.size() - holes(); }
    bool empty() const { return first() == nullptr; }
    void reserve(std::size_t n) { items_.reserve(n); }

private:
    std::size_t holes() const {
        std::size_t n = 0;
        if (holes_) {
            for (const T* item : items_)
                n += item == nullptr;
        }
        return n;
    }
    // Closes the holes, keeping the order.
    void close() {
        if (!holes_)
            return;
        holes_ = false;
        std::size_t kept = 0;
        for (T* item : items_) {
            if (item) {
                item->*Place = kept;
                items_[kept++] = item;
            }
        }
        items_.resize(kept);
    }

    std::vector<T*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace sl
