/*
 * Turns the pointer callbacks of an object into events that data and code can both answer. Each
 * override passes its event type to fire(), which reads triggers, exposed to loaded data through
 * reflect(), and listeners_, filled by code through addListener(). The PointerEvent itself is
 * dropped on the way, so a handler learns only that the event happened.
 */
#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldCodec.h"
#include "engine/PointerHandler.h"
#include "engine/TypeRegistry.h"
#include "engine/UiBinding.h"

namespace sl {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick };

template <>
struct EnumTraits<EventTriggerType> {
    // Must keep the order of the enumerators: the codec casts the index of the matching name to
    // the value, so "PointerUp" at index 3 becomes EventTriggerType::PointerUp.
    static constexpr std::array names{"PointerEnter", "PointerExit", "PointerDown", "PointerUp",
                                      "PointerClick"};
};

// Bindings run on pointer events of its object (a pan button: down starts moving, up stops).
class EventTrigger : public Component, public PointerHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        std::vector<UiBinding> callback;
        static void reflect(RecordBuilder<Entry>& r) {
            r.field("eventID", &Entry::eventID).field("callback", &Entry::callback);
        }
    };

    static constexpr const char* kTypeName = "EventTrigger";
    static void reflect(TypeBuilder<EventTrigger>& t) {
        t.field("triggers", &EventTrigger::triggers);
    }

    std::vector<Entry> triggers;

    void addListener(EventTriggerType type, std::function<void()> listener) {
        listeners_.emplace_back(type, std::move(listener));
    }
    // Runs the bindings, then the listeners, of that event while enabled and active.
    void fire(EventTriggerType type);

    void onPointerEnter(const PointerEvent&) override { fire(EventTriggerType::PointerEnter); }
    void onPointerExit(const PointerEvent&) override { fire(EventTriggerType::PointerExit); }
    void onPointerDown(const PointerEvent&) override { fire(EventTriggerType::PointerDown); }
    void onPointerUp(const PointerEvent&) override { fire(EventTriggerType::PointerUp); }
    void onPointerClick(const PointerEvent&) override { fire(EventTriggerType::PointerClick); }

private:
    // A list, not a map: one event may have several listeners, which run in the order they were
    // added.
    std::vector<std::pair<EventTriggerType, std::function<void()>>> listeners_;
};

}  // namespace sl
