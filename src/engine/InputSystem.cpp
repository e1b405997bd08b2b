/*
 * Turns the raw state an InputSource gathers into one snapshot per frame, which the query methods
 * then read. readFrame polls the source, copies the mouse buttons, builds the touch list, lets
 * fingers drive the pointer and button 0, and copies the keys last. Press and release flags and
 * wheel travel are cleared in the source as they are taken, so an event shows up in one frame
 * only. Touch simulation has to follow both the button copy, which it adds to, and readTouches,
 * whose list it reads.
 */
#include "engine/InputSystem.h"

#include "engine/World.h"

namespace sl {

// The old snapshot is dropped because keys_ is indexed by the old source's key order. read_ and
// frame_ stay, so if this frame was already read, buttons, keys and touches stay empty until the
// next one.
void InputSystem::setSource(InputSource* source) {
    source_ = source;
    buttons_ = {};
    keys_.clear();
    touches_.clear();
    mouseDelta_ = Vec2(0);
    scroll_ = 0;
    simulatedHeld_ = false;
    primaryFinger_ = -1;
}

void InputSystem::readFrame(World& world) {
    const std::uint64_t frame = world.time().frameCount;
    // read_ tells "never read" from frame 0; frame_ also starts at 0, so without it a first frame
    // numbered 0 would be skipped.
    if (read_ && frame_ == frame)
        return;
    read_ = true;
    frame_ = frame;
    log_ = &world.log();

    InputSource& src = source();
    src.poll(world);

    for (int b = 0; b < InputSource::kMouseButtons; ++b) {
        InputSource::Button& raw = src.buttons_[b];
        buttons_[b] = {raw.held, raw.pressed, raw.released};
        // held is a lasting state and stays; the edges are consumed. A click shorter than a frame
        // therefore gives down and up together.
        raw.pressed = raw.released = false;
    }
    readTouches(src);

    const Vec2 before = mousePosition_;
    mouseDelta_ = Vec2(0);
    const bool simulate = simulateMouseWithTouches && !touches_.empty();
    if (simulate) {
        const Touch& primary = touches_.front();
        mousePosition_ = primary.position;
        // A new primary finger jumps the pointer; that jump is no movement.
        if (primary.fingerId == primaryFinger_)
            mouseDelta_ = primary.deltaPosition;
        primaryFinger_ = primary.fingerId;
        // One finger still down keeps the button held, so lifting the first of two fingers is no
        // release.
        bool held = false;
        for (const Touch& t : touches_)
            held = held || (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled);
        State& left = buttons_[0];
        // Or-ing keeps what a real mouse did. A finger's first frame has held true and
        // simulatedHeld_ false, giving down; its Ended frame has the reverse, giving up.
        left.down = left.down || (held && !simulatedHeld_);
        left.up = left.up || (!held && simulatedHeld_);
        left.held = left.held || held;
        simulatedHeld_ = held;
    } else {
        // Reached with simulation switched off under a resting finger: the simulated press still
        // needs its release.
        if (simulatedHeld_)
            buttons_[0].up = true;
        simulatedHeld_ = false;
        if (src.pointerMoved_) {
            mousePosition_ = src.pointer_;
            if (primaryFinger_ < 0)
                mouseDelta_ = mousePosition_ - before;
        }
        primaryFinger_ = -1;
    }
    src.pointerMoved_ = false;
    mousePresent_ = src.mouseSeen_;
    scroll_ = src.scroll_ * kScrollAxisPerNotch;
    src.scroll_ = 0;

    keys_.resize(src.keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        InputSource::Button& raw = src.keys_[i].state;
        keys_[i] = {raw.held, raw.pressed, raw.released};
        raw.pressed = raw.released = false;
    }
}

void InputSystem::readTouches(InputSource& src) {
    touches_.clear();
    auto& fingers = src.fingers_;
    for (InputSource::Finger& f : fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (!f.seen) {
            // A tap shorter than a frame still begins here and ends in the next frame.
            t.phase = TouchPhase::Began;
            f.seen = true;
        } else {
            // Measured from the last reported position, so several moves between two frames add up
            // to one delta.
            t.deltaPosition = f.position - f.reported;
            if (f.canceled) {
                t.phase = TouchPhase::Canceled;
                f.finished = true;
            } else if (!f.down) {
                t.phase = TouchPhase::Ended;
                f.finished = true;
            } else {
                t.phase = t.deltaPosition == Vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
            }
        }
        f.reported = f.position;
        touches_.push_back(t);
    }
    // Finished fingers go only after the loop, since erasing inside it would invalidate its
    // iterators. Each has had its Ended or Canceled frame by now.
    std::erase_if(fingers, [](const InputSource::Finger& f) { return f.finished; });
}

const InputSystem::State& InputSystem::button_(int button) const {
    static const State none{};
    if (button < 0 || button >= InputSource::kMouseButtons)
        return none;
    return buttons_[button];
}

const InputSystem::State& InputSystem::key(std::string_view name) const {
    static const State none{};
    const InputSource& src = source_ ? *source_ : own_;
    const int index = src.findKey(name);
    // The index comes from the source's current keys, while keys_ may still be empty or shorter,
    // as before the first readFrame.
    if (index < 0 || static_cast<std::size_t>(index) >= keys_.size())
        return none;
    return keys_[index];
}

Touch InputSystem::getTouch(int index) const {
    if (index < 0 || index >= touchCount())
        return Touch{};
    return touches_[index];
}

bool InputSystem::anyKey() const {
    for (const State& k : keys_) {
        if (k.held)
            return true;
    }
    for (const State& b : buttons_) {
        if (b.held)
            return true;
    }
    return false;
}

bool InputSystem::anyKeyDown() const {
    for (const State& k : keys_) {
        if (k.down)
            return true;
    }
    for (const State& b : buttons_) {
        if (b.down)
            return true;
    }
    return false;
}

float InputSystem::getAxis(std::string_view axis) const {
    if (axis == "Mouse X")
        return mouseDelta_.x * kMouseAxisPerPixel;
    if (axis == "Mouse Y")
        return mouseDelta_.y * kMouseAxisPerPixel;
    if (axis == "Mouse ScrollWheel")
        return scroll_;
    for (const std::string& known : unknownAxes_) {
        if (known == axis)
            return 0;
    }
    // Remembered so that a script asking every frame logs one error per name.
    unknownAxes_.emplace_back(axis);
    if (log_)
        log_->error("input: no axis named \"" + std::string(axis) + "\"");
    return 0;
}

}  // namespace sl
