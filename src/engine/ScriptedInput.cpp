/*
 * Keeps a queue of steps that the builder methods fill at the back and poll empties from the
 * front, one entry a call. A wait is a run of empty entries, so timing is simply position in the
 * queue.
 */
#include "engine/ScriptedInput.h"

namespace sl {

void ScriptedInput::poll(World&) {
    if (steps_.empty())
        return;
    // Taken off the queue before it runs, so a step may itself append more.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step)
        step(*this);
}

ScriptedInput& ScriptedInput::then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedInput& ScriptedInput::wait(int frames) {
    for (int i = 0; i < frames; ++i)
        steps_.push_back(nullptr);
    return *this;
}

ScriptedInput& ScriptedInput::touchDrag(int fingerId, Vec2 from, Vec2 to, int frames) {
    then([=](InputSource& s) { s.touch(fingerId, from); });
    // With frames at 0 the loop is skipped and nothing divides by zero.
    for (int i = 1; i <= frames; ++i) {
        const Vec2 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
        then([=](InputSource& s) { s.touch(fingerId, at); });
    }
    return then([=](InputSource& s) { s.releaseTouch(fingerId); });
}

ScriptedInput& ScriptedInput::tapKey(std::string_view name) {
    // An owned copy, since the caller's view may be gone when the steps run.
    std::string key(name);
    then([key](InputSource& s) { s.setKey(key, true); });
    return then([key](InputSource& s) { s.setKey(key, false); });
}

ScriptedInput& ScriptedInput::click(Vec2 position, int button) {
    then([=](InputSource& s) {
        s.movePointer(position);
        s.setMouseButton(button, true);
    });
    return then([=](InputSource& s) { s.setMouseButton(button, false); });
}

}  // namespace sl
