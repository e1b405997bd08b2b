#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "frontend/RenderFrame.h"

namespace sl {
class World;
struct UiElement;
}  // namespace sl

namespace sl::frontend {

// Turns the screen-space widgets into 2-D commands, in the EventSystem's draw order and on its
// rects, so that what the pointer hits is what the player sees: images (colour, fill amount,
// sprite texture when one is found), texts, and outlines under either. Colours arrive with the
// widget tints (button states, toggle marks) and canvas-group alpha already applied. The screen
// is the engine's (y up from the bottom); commands are the window's (y down from the top),
// scaled when the window's logical size differs from the engine's screen.
class CanvasRenderer {
public:
    // A texture for a sprite name, 0 for none (a flat colour then).
    using SpriteLookup = std::function<TextureId(const std::string& sprite)>;

    void setSpriteLookup(SpriteLookup lookup) { _sprites = std::move(lookup); }

    void build(const World& world, const std::vector<UiElement>& elements, const Viewport& viewport,
               RenderFrame& frame);
    std::size_t drawn() const { return _drawn; }

    // The window rect of a screen rect (engine pixels, y up) on a screen of that height.
    static UiRect toWindow(float x, float y, float width, float height, float screenHeight,
                           float scaleX, float scaleY);

private:
    SpriteLookup _sprites;
    std::size_t _drawn = 0;
};

}  // namespace sl::frontend
