#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/InputSource.h"
#include "engine/Math.h"
#include "engine/System.h"
#include "engine/Touch.h"

namespace sl {

class Log;

// Pointer, touch and key input of one frame, read from an InputSource at the start of the frame
// (before anything else runs), so every reader in the frame sees the same values.
//
// Like on a phone, the first finger also acts as mouse button 0 and moves the mouse position,
// unless simulateMouseWithTouches is cleared.
class InputSystem : public System {
public:
    // Axis units per pixel of pointer movement ("Mouse X", "Mouse Y"), and per wheel notch
    // ("Mouse ScrollWheel"): the sensitivity of the stock input settings.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kScrollAxisPerNotch = 0.1f;

    void beginFrame(World& world) override { readFrame(world); }
    // Takes the source's state for the current frame; further calls in the same frame do nothing.
    void readFrame(World& world);

    InputSource& source() { return source_ ? *source_ : own_; }
    // Reads another source from the next frame on (not owned; nullptr returns to the built-in one).
    void setSource(InputSource* source);

    bool simulateMouseWithTouches = true;

    Vec2 mousePosition() const { return mousePosition_; }
    bool mousePresent() const { return mousePresent_; }
    bool getMouseButton(int button) const { return button_(button).held; }
    bool getMouseButtonDown(int button) const { return button_(button).down; }
    bool getMouseButtonUp(int button) const { return button_(button).up; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // A default touch for an index out of range.
    Touch getTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }

    // Key names in lower case: "a", "space", "escape", "left alt", "left ctrl", "f11", ...
    bool getKey(std::string_view name) const { return key(name).held; }
    bool getKeyDown(std::string_view name) const { return key(name).down; }
    bool getKeyUp(std::string_view name) const { return key(name).up; }
    bool anyKey() const;
    bool anyKeyDown() const;

    // "Mouse X", "Mouse Y" (pointer movement this frame) and "Mouse ScrollWheel"; other names read
    // 0 and are reported once in the log.
    float getAxis(std::string_view axis) const;
    float getAxisRaw(std::string_view axis) const { return getAxis(axis); }

private:
    struct State {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    const State& button_(int button) const;
    const State& key(std::string_view name) const;
    void readTouches(InputSource& src);

    InputSource own_;
    InputSource* source_ = nullptr;
    bool read_ = false;
    std::uint64_t frame_ = 0;
    Log* log_ = nullptr;
    mutable std::vector<std::string> unknownAxes_;

    std::array<State, InputSource::kMouseButtons> buttons_{};
    std::vector<State> keys_;  // by index of the source's keys
    std::vector<Touch> touches_;
    Vec2 mousePosition_{0, 0};
    Vec2 mouseDelta_{0, 0};
    float scroll_ = 0;
    bool mousePresent_ = false;
    bool simulatedHeld_ = false;
    int primaryFinger_ = -1;  // finger that drove the pointer last frame, -1 none
};

}  // namespace sl
