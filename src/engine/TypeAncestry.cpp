/*
 * Numbers classes from one process-wide counter and grows each answer table on demand, with new
 * slots unknown.
 */
#include "engine/TypeAncestry.h"

#include <atomic>

namespace sl {

TypeAncestry::Id TypeAncestry::newId() {
    static std::atomic<Id> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void TypeAncestry::addAll(const TypeAncestry& base) {
    for (std::size_t id = 0; id < base.answers_.size(); ++id) {
        // A base's kIsNot is left behind: the derived class may still be one.
        if (base.answers_[id] == kIs)
            set(static_cast<Id>(id), kIs);
    }
}

void TypeAncestry::set(Id id, std::uint8_t answer) const {
    if (id >= answers_.size())
        answers_.resize(id + 1, kUnknown);
    answers_[id] = answer;
}

}  // namespace sl
