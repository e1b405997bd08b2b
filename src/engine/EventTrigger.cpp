/*
 * Sends one pointer event to the matching bindings first and then to the matching code listeners.
 */
#include "engine/EventTrigger.h"

#include "engine/GameObject.h"

namespace sl {

void EventTrigger::fire(EventTriggerType type) {
    if (!isActiveAndEnabled())
        return;
    bool any = false;
    for (const Entry& e : triggers)
        any = any || e.eventID == type;
    for (const auto& l : listeners_)
        any = any || l.first == type;
    if (!any)
        return;  // most events have no handler: no copies then
    // Bindings run from a copy, so one that edits triggers cannot invalidate this loop.
    const std::vector<Entry> entries = triggers;
    for (const Entry& e : entries) {
        if (e.eventID != type)
            continue;
        for (const UiBinding& b : e.callback)
            b.fire(gameObject());
    }
    // Copied after the bindings ran, so a listener that one of them added still runs for this
    // event.
    const auto listeners = listeners_;
    for (const auto& l : listeners) {
        if (l.first == type)
            l.second();
    }
}

}  // namespace sl
