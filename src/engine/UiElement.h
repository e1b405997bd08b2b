#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"

namespace sl {

class Canvas;
class GameObject;
class Graphic;
class Outline;

// One graphic as the EventSystem found it, in draw order: what the renderer draws and what the
// pointer hits.
struct UiElement {
    GameObject* object = nullptr;
    const Graphic* graphic = nullptr;  // an Image or a Text
    const Canvas* canvas = nullptr;    // the root canvas it belongs to
    const Outline* outline = nullptr;  // an enabled outline on the same object
    Rect rect;                         // screen pixels; canvas plane units on a world-space canvas
    Color color{1, 1, 1, 1};           // colour, tint, fade and canvas-group alpha combined
    float scale = 1;                   // pixels per canvas unit there (text size, outline offset)
    bool raycast = false;              // catches the pointer
};

}  // namespace sl
