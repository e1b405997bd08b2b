/*
 * Spells gestures out as one queued state per frame, which advance then takes off one at a time;
 * gestures queued together play one after another.
 */
#include "runner/ScriptedHand.h"

#include <algorithm>

namespace sl {

namespace {

// Where the pointer will be once the queue has played out, so a key queued after a swipe stays at
// the swipe's end.
Vec2 lastPointer(const std::deque<InputFrame>& queue, const InputFrame& current) {
    return queue.empty() ? current.pointer : queue.back().pointer;
}

}  // namespace

void ScriptedHand::tap(Vec2 at) {
    queue_.push_back({at, true, {}});
    queue_.push_back({at, false, {}});
}

void ScriptedHand::swipe(Vec2 from, Vec2 to, std::size_t frames) {
    // At least 1, as t divides by it. With 4, t runs 0, 0.25, 0.5, 0.75, 1: five held states, then
    // the release.
    frames = std::max<std::size_t>(frames, 1);
    for (std::size_t i = 0; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        queue_.push_back({from + (to - from) * t, true, {}});
    }
    queue_.push_back({to, false, {}});
}

void ScriptedHand::key(const std::string& name) {
    const Vec2 at = lastPointer(queue_, current_);
    queue_.push_back({at, false, {name}});
    queue_.push_back({at, false, {}});
}

void ScriptedHand::advance() {
    if (queue_.empty()) {
        current_.pointerHeld = false;
        current_.keys.clear();
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
}

}  // namespace sl
