#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "runner/InputFrame.h"

namespace sl {

// The scripted player's hand: a queue of frames of pointer and key state. Each gesture spans
// whole frames so the input system sees a press in one frame and the release in a later one,
// exactly as from a real pointer. With nothing queued the pointer rests where it was, released.
class ScriptedHand {
public:
    // Down this frame, up the next.
    void tap(Vec2 at);
    // Down at from, moving in a straight line over frames frames (1 or more), up at to on the
    // frame after.
    void swipe(Vec2 from, Vec2 to, std::size_t frames);
    // Held one frame, released the next.
    void key(const std::string& name);

    bool pending() const { return !queue_.empty(); }
    std::size_t pendingFrames() const { return queue_.size(); }
    // Moves on to the next frame's state; call once before each frame.
    void advance();
    const InputFrame& current() const { return current_; }

private:
    std::deque<InputFrame> queue_;
    InputFrame current_;
};

}  // namespace sl
