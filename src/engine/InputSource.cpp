/*
 * Gathers device changes between frames for a later frame to read. Buttons and keys both go
 * through change(), which latches their presses and releases, while scrolling adds up and the
 * pointer keeps only its latest position. Keys and fingers get a record when first pressed or put
 * down, and lifting a finger only marks its record, so the frame can still report the end.
 */
#include "engine/InputSource.h"

#include <cctype>

namespace sl {

namespace {
// Only name is lowered, as stored names already are: "Left Ctrl" matches "left ctrl".
bool sameName(std::string_view stored, std::string_view name) {
    if (stored.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (stored[i] != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}
}  // namespace

// Ignores a repeat of the current state, so key repeat does not count as a new press. Down and up
// between two frames leave held false with pressed and released both true.
void InputSource::change(Button& b, bool held) {
    if (b.held == held)
        return;
    b.held = held;
    (held ? b.pressed : b.released) = true;
}

void InputSource::movePointer(Vec2 pixels) {
    pointer_ = pixels;
    pointerMoved_ = true;
    mouseSeen_ = true;
}

void InputSource::setMouseButton(int button, bool held) {
    if (button < 0 || button >= kMouseButtons)
        return;
    mouseSeen_ = true;
    change(buttons_[button], held);
}

void InputSource::scroll(float notches) {
    mouseSeen_ = true;
    scroll_ += notches;
}

int InputSource::findKey(std::string_view name) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (sameName(keys_[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

void InputSource::setKey(std::string_view name, bool held) {
    if (name.empty())
        return;
    int index = findKey(name);
    if (index < 0) {
        // Letting go of a key that was never pressed adds no record.
        if (!held)
            return;
        Key key;
        key.name.reserve(name.size());
        for (char c : name)
            key.name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        keys_.push_back(std::move(key));
        index = static_cast<int>(keys_.size()) - 1;
    }
    change(keys_[index].state, held);
}

InputSource::Finger* InputSource::finger(int id) {
    for (Finger& f : fingers_) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

void InputSource::touch(int fingerId, Vec2 position) {
    if (Finger* f = finger(fingerId)) {
        f->position = position;
        f->down = true;
        f->canceled = false;
        return;
    }
    Finger f;
    f.id = fingerId;
    f.position = position;
    // Equal to position, so a new finger starts without movement.
    f.reported = position;
    fingers_.push_back(f);
}

void InputSource::releaseTouch(int fingerId) {
    if (Finger* f = finger(fingerId))
        f->down = false;
}

void InputSource::cancelTouch(int fingerId) {
    if (Finger* f = finger(fingerId)) {
        f->down = false;
        f->canceled = true;
    }
}

void InputSource::releaseAll() {
    for (Button& b : buttons_)
        change(b, false);
    for (Key& k : keys_)
        change(k.state, false);
    // Fingers end as canceled, not as lifted, so a lost focus does not look like a finished touch.
    for (Finger& f : fingers_) {
        f.down = false;
        f.canceled = true;
    }
}

}  // namespace sl
