#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/InputSource.h"
#include "engine/Math.h"

namespace sl {

// An input source that plays queued steps, one per frame, for tests and scripted runs:
//   ScriptedInput script;
//   world.system<InputSystem>().setSource(&script);
//   script.touchDrag(0, {100, 100}, {160, 100}, 3);  // Began, three Moved frames of +20, Ended
// Each step runs at the start of its frame; a frame without a step keeps the state as it is.
class ScriptedInput : public InputSource {
public:
    using Step = std::function<void(InputSource&)>;

    void poll(World&) override;

    // Appends one frame.
    ScriptedInput& then(Step step);
    ScriptedInput& wait(int frames);
    // A finger goes down at from, moves in equal steps to reach to after `frames` frames, then
    // lifts: frames + 2 frames in all.
    ScriptedInput& touchDrag(int fingerId, Vec2 from, Vec2 to, int frames);
    // Down for one frame, up in the next.
    ScriptedInput& tapKey(std::string_view name);
    ScriptedInput& click(Vec2 position, int button = 0);

    std::size_t pending() const { return steps_.size(); }
    bool done() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
};

}  // namespace sl
