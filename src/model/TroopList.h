#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/ObjectRef.h"

namespace sl {

// A list of unit handles that reads like a std::vector but copies in constant time: copies share
// one buffer until either side writes, and the writer then takes a buffer of its own. Every unit
// keeps the opposing list it last scanned and the target search keeps the lists it indexed, so
// with thousands of units a copy per scan would cost more than the scan itself.
//
// Only const iterators are handed out; writes go through the members below.
class TroopList {
public:
    using value_type = ObjectRef;
    using size_type = std::size_t;
    using const_iterator = std::vector<ObjectRef>::const_iterator;
    using iterator = const_iterator;

    TroopList();
    TroopList(std::initializer_list<ObjectRef> items);
    explicit TroopList(std::vector<ObjectRef> items);

    const_iterator begin() const { return items_->begin(); }
    const_iterator end() const { return items_->end(); }
    const_iterator cbegin() const { return items_->cbegin(); }
    const_iterator cend() const { return items_->cend(); }
    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    const ObjectRef& operator[](std::size_t i) const { return (*items_)[i]; }
    const ObjectRef& front() const { return items_->front(); }
    const ObjectRef& back() const { return items_->back(); }
    const ObjectRef* data() const { return items_->data(); }
    const std::vector<ObjectRef>& items() const { return *items_; }
    operator const std::vector<ObjectRef>&() const { return *items_; }

    void push_back(const ObjectRef& item);
    void pop_back();
    const_iterator erase(const_iterator at);
    const_iterator erase(const_iterator first, const_iterator last);
    void clear();
    void reserve(std::size_t n);

    // True while both hold one unchanged buffer, which means equal contents. A list that holds
    // the buffer keeps it from being freed and reused, so the answer cannot be fooled by a
    // later list that happens to land on the same memory.
    bool sharesStorageWith(const TroopList& other) const { return items_ == other.items_; }

    friend bool operator==(const TroopList& a, const TroopList& b) {
        return a.items_ == b.items_ || *a.items_ == *b.items_;
    }

private:
    // Gives this list a buffer nobody else reads before it is written.
    std::vector<ObjectRef>& own();

    std::shared_ptr<std::vector<ObjectRef>> items_;
};

}  // namespace sl
