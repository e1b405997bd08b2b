#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "frontend/RenderFrame.h"

namespace sl {
class GameObject;
class World;
struct UiElement;
}  // namespace sl

namespace sl::frontend {

class TextRenderer;

// What the interface shows at one moment, for checks made from outside the game: one JSON object
// per drawn widget with its object's path, its rect in window pixels (from the top left), its
// opacity, whether it is a control, and for a text the box its lines take where they are drawn.
// A text whose lines need more room than its rect says so, since that is where it is cut off.
class LayoutReport {
public:
    static void write(const World& world, const std::vector<UiElement>& elements,
                      const Viewport& viewport, const TextRenderer& text, std::ostream& out);
    static bool save(const World& world, const std::vector<UiElement>& elements,
                     const Viewport& viewport, const TextRenderer& text, const std::string& path,
                     std::string& error);

    // "Canvas/Panel/Button": the object's name after its parents'.
    static std::string pathOf(const GameObject& object);
};

}  // namespace sl::frontend
