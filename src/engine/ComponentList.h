#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sl {

// The live components a System steps, in the order they were enabled. Components add themselves in
// onEnable() and remove themselves in onDisable(); a removal during forEach() (a callback that
// disables an object) leaves a hole that is closed once the walk is over, and a component added
// during the walk is first visited on the next one.
template <class T>
class ComponentList {
public:
    void add(T& component) {
        if (std::find(items_.begin(), items_.end(), &component) == items_.end())
            items_.push_back(&component);
    }

    void remove(T& component) {
        auto it = std::find(items_.begin(), items_.end(), &component);
        if (it == items_.end())
            return;
        if (walking_ > 0) {
            *it = nullptr;
            holes_ = true;
        } else {
            items_.erase(it);
        }
    }

    template <class F>
    void forEach(F&& visit) {
        ++walking_;
        const std::size_t count = items_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (T* item = items_[i])
                visit(*item);
        }
        if (--walking_ == 0 && holes_) {
            items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
            holes_ = false;
        }
    }

    // The first live component, or nullptr.
    T* first() const {
        for (T* item : items_) {
            if (item)
                return item;
        }
        return nullptr;
    }

    std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(
            items_.begin(), items_.end(), [](const T* item) { return item != nullptr; }));
    }
    bool empty() const { return first() == nullptr; }
    void reserve(std::size_t n) { items_.reserve(n); }

private:
    std::vector<T*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace sl
