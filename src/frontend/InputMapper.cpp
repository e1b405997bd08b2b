/*
 * Translates SDL events into calls on the engine's input source. The event's type picks a branch
 * in handle, which converts the position, consults the finger table for touches and passes the
 * result straight on. Two things are kept between events: the window size, which scales finger
 * positions and flips y, and the table pairing SDL finger ids with engine ids. The size has to be
 * set before positions make sense, because both sides start at 1. A finger joins the table at its
 * first down or motion event and leaves it when lifted or when focus is lost.
 */
#include "frontend/InputMapper.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "engine/InputSource.h"
#include "frontend/KeyNames.h"

namespace sl::frontend {
namespace {

// Gives -1 for other buttons, such as the side ones; handle then still moves the pointer but
// reports no press.
int engineButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// A side of zero or less is stored as 1, so the scale for finger positions stays positive.
void InputMapper::setWindowSize(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

// A known finger keeps its id, so motion events continue the same touch. A new one takes the
// lowest gap: with 0 and 2 in use it gets 1.
int InputMapper::fingerId(std::int64_t sdlFinger) {
    for (const auto& [sdl, id] : _fingers) {
        if (sdl == sdlFinger) {
            return id;
        }
    }
    int id = 0;
    while (std::any_of(_fingers.begin(), _fingers.end(),
                       [id](const auto& f) { return f.second == id; })) {
        ++id;
    }
    _fingers.emplace_back(sdlFinger, id);
    return id;
}

// Returns the id it frees, or -1 for a finger not in the table, as when focus loss cleared the
// table while the finger was still down.
int InputMapper::releaseFinger(std::int64_t sdlFinger) {
    for (auto it = _fingers.begin(); it != _fingers.end(); ++it) {
        if (it->first == sdlFinger) {
            // Copied out first, because erase invalidates the iterator.
            const int id = it->second;
            _fingers.erase(it);
            return id;
        }
    }
    return -1;
}

void InputMapper::releaseAll(InputSource& source) {
    _fingers.clear();
    source.releaseAll();
}

bool InputMapper::handle(const SDL_Event& event, InputSource& source) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            // In a window 600 high, the top row y = 0 becomes 599.5 and the bottom row y = 599
            // becomes 0.5.
            source.movePointer(toEngine(static_cast<float>(event.motion.x) + 0.5f,
                                        static_cast<float>(event.motion.y) + 0.5f));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            // The pointer moves before the button changes, so a click counts at the event's own
            // position even without a preceding motion event.
            source.movePointer(toEngine(static_cast<float>(event.button.x) + 0.5f,
                                        static_cast<float>(event.button.y) + 0.5f));
            const int button = engineButton(event.button.button);
            if (button >= 0) {
                source.setMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            float notches = static_cast<float>(event.wheel.y);
            // SDL reports flipped scrolling with the opposite sign; negating it gives both modes
            // the same meaning.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                notches = -notches;
            }
            source.scroll(notches);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are scaled up and
            // need no half-pixel shift.
            const Vec2 at = toEngine(event.tfinger.x * static_cast<float>(_width),
                                     event.tfinger.y * static_cast<float>(_height));
            if (event.type == SDL_FINGERUP) {
                const int id = releaseFinger(event.tfinger.fingerId);
                if (id >= 0) {
                    // The final position is written while the touch still exists, then the touch
                    // ends.
                    source.touch(id, at);
                    source.releaseTouch(id);
                }
            } else {
                source.touch(fingerId(event.tfinger.fingerId), at);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat counts as handled input but is not passed on, since the key is already
            // down.
            if (event.key.repeat != 0) {
                return true;
            }
            const std::string_view name = KeyNames::of(event.key.keysym.sym);
            if (!name.empty()) {
                source.setKey(name, event.type == SDL_KEYDOWN);
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                releaseAll(source);
            }
            return false;
        default:
            return false;
    }
}

}  // namespace sl::frontend
