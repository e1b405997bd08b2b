#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Math.h"

union SDL_Event;

namespace sl {
class InputSource;
}

namespace sl::frontend {

// Writes SDL's mouse, finger, wheel and key events into the engine's InputSource. SDL counts
// window pixels from the top left with y down; the engine from the bottom left with y up, so
// every position is flipped (a pixel reads as its centre). Fingers get small ids, the lowest
// free one first, as a phone numbers them; the mouse events SDL makes up from fingers are
// dropped, since the engine already lets the first finger act as the mouse.
class InputMapper {
public:
    // The window in the logical pixels SDL reports positions in.
    void setWindowSize(int width, int height);

    // Returns true when the event was input.
    bool handle(const SDL_Event& event, InputSource& source);
    // Focus went elsewhere: nothing stays held.
    void releaseAll(InputSource& source);

    // A window point (top left origin, y down) as the engine counts it.
    Vec2 toEngine(float x, float y) const { return {x, static_cast<float>(_height) - y}; }
    std::size_t fingersDown() const { return _fingers.size(); }

private:
    int fingerId(std::int64_t sdlFinger);
    int releaseFinger(std::int64_t sdlFinger);

    int _width = 1;
    int _height = 1;
    std::vector<std::pair<std::int64_t, int>> _fingers;  // SDL finger, engine id
};

}  // namespace sl::frontend
