#include "model/GameEvent.h"

#include "engine/GameObject.h"

namespace sl {

void GameEvent::raise() const {
    const std::shared_ptr<const List> snapshot = handlers_.load(std::memory_order_acquire);
    if (!snapshot)
        return;
    for (const Handler& h : *snapshot) {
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

std::size_t GameEvent::subscriberCount() const {
    const auto snapshot = handlers_.load(std::memory_order_acquire);
    return snapshot ? snapshot->size() : 0;
}

void GameEvent::clear() {
    handlers_.store(nullptr, std::memory_order_release);
}

void GameEvent::update(const Handler& handler, bool add) {
    std::shared_ptr<const List> current = handlers_.load(std::memory_order_acquire);
    for (;;) {
        std::shared_ptr<List> next;
        if (add) {
            next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            next->push_back(handler);
        } else {
            if (!current)
                return;
            auto last = current->end();
            for (auto it = current->begin(); it != current->end(); ++it) {
                if (it->sameAs(handler))
                    last = it;
            }
            if (last == current->end())
                return;
            next = std::make_shared<List>(*current);
            next->erase(next->begin() + (last - current->begin()));
        }
        std::shared_ptr<const List> replacement =
            next->empty() ? nullptr : std::shared_ptr<const List>(std::move(next));
        if (handlers_.compare_exchange_weak(current, replacement, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
            return;
        }
    }
}

}  // namespace sl
