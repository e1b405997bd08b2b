#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace sl {

class World;

// Device state as the platform reports it: the window, the headless runner and tests write it,
// InputSystem reads it once per frame. Positions are screen pixels with the origin at the bottom
// left (a window whose y runs downwards flips it). Changes between two frames accumulate: a key
// pressed and let go within one frame still reads as pressed and released in the next one.
class InputSource {
public:
    static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

    struct Button {
        bool held = false;
        bool pressed = false;   // since the last frame read it
        bool released = false;  // since the last frame read it
    };
    struct Key {
        std::string name;  // lower case, e.g. "left ctrl"
        Button state;
    };
    struct Finger {
        int id = 0;
        Vec2 position{0, 0};
        Vec2 reported{0, 0};  // position the last frame saw
        bool down = true;
        bool canceled = false;
        bool seen = false;      // a frame has reported it
        bool finished = false;  // its Ended or Canceled has been reported
    };

    InputSource() = default;
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;
    virtual ~InputSource() = default;

    // Runs at the start of each frame, before the frame reads the state: sources that make input
    // themselves (a script, a replay) write it here.
    virtual void poll(World&) {}

    void movePointer(Vec2 pixels);
    void setMouseButton(int button, bool held);  // other buttons are ignored
    void scroll(float notches);                  // wheel notches, positive away from the user
    // Names as InputSystem::getKey takes them, in any case ("Left Ctrl" is "left ctrl").
    void setKey(std::string_view name, bool held);
    // Puts a finger down, or moves it if it is down already.
    void touch(int fingerId, Vec2 position);
    void releaseTouch(int fingerId);
    void cancelTouch(int fingerId);
    // Lets go of every button, key and finger (the window lost focus).
    void releaseAll();

    Vec2 pointer() const { return pointer_; }
    bool pointerMoved() const { return pointerMoved_; }
    bool mouseSeen() const { return mouseSeen_; }
    const Button& mouseButton(int button) const { return buttons_[clampButton(button)]; }
    float pendingScroll() const { return scroll_; }
    const std::vector<Key>& keys() const { return keys_; }
    const std::vector<Finger>& fingers() const { return fingers_; }
    // Index into keys(), or -1.
    int findKey(std::string_view name) const;

private:
    friend class InputSystem;
    static int clampButton(int button) {
        return button < 0 || button >= kMouseButtons ? 0 : button;
    }
    static void change(Button& b, bool held);
    Finger* finger(int id);

    Vec2 pointer_{0, 0};
    bool pointerMoved_ = false;
    bool mouseSeen_ = false;
    std::array<Button, kMouseButtons> buttons_{};
    float scroll_ = 0;
    std::vector<Key> keys_;
    std::vector<Finger> fingers_;
};

}  // namespace sl
