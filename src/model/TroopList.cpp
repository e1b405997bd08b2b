/*
 * Implements a list of object handles whose buffer is shared between copies and duplicated when a
 * sharing list is about to change. Changes go through own(), except clear, which has no contents
 * to preserve. Each constructor allocates a buffer even for an empty list, since the methods
 * dereference items_ unchecked.
 */
#include "model/TroopList.h"

#include <utility>

namespace sl {

TroopList::TroopList() : items_(std::make_shared<std::vector<ObjectRef>>()) {}

TroopList::TroopList(std::initializer_list<ObjectRef> items)
    : items_(std::make_shared<std::vector<ObjectRef>>(items)) {}

TroopList::TroopList(std::vector<ObjectRef> items)
    : items_(std::make_shared<std::vector<ObjectRef>>(std::move(items))) {}

std::vector<ObjectRef>& TroopList::own() {
    if (items_.use_count() > 1)
        items_ = std::make_shared<std::vector<ObjectRef>>(*items_);
    return *items_;
}

void TroopList::push_back(const ObjectRef& item) {
    own().push_back(item);
}

void TroopList::pop_back() {
    own().pop_back();
}

TroopList::const_iterator TroopList::erase(const_iterator at) {
    return erase(at, at + 1);
}

TroopList::const_iterator TroopList::erase(const_iterator first, const_iterator last) {
    // The iterators may point into a buffer shared with others; carry them over as offsets.
    const auto from = first - items_->cbegin();
    const auto to = last - items_->cbegin();
    // Must follow the offset calculations, as own() may move items_ to a new buffer.
    std::vector<ObjectRef>& items = own();
    return items.erase(items.cbegin() + from, items.cbegin() + to);
}

void TroopList::clear() {
    // A shared buffer is left to its other holders, which avoids copying entries just to discard
    // them.
    if (items_.use_count() > 1) {
        items_ = std::make_shared<std::vector<ObjectRef>>();
    } else {
        items_->clear();
    }
}

void TroopList::reserve(std::size_t n) {
    own().reserve(n);
}

}  // namespace sl
