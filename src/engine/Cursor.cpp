/*
 * Stores the requested pointer image in the world's Cursor system and raises a counter that
 * windows can compare.
 */
#include "engine/Cursor.h"

#include "engine/World.h"

namespace sl {

void Cursor::setCursor(World& world, std::string_view image, Vec2 hotSpot, CursorMode mode) {
    Cursor& cursor = world.system<Cursor>();
    cursor.image_.assign(image);
    cursor.hotSpot_ = hotSpot;
    cursor.mode_ = mode;
    ++cursor.changes_;
}

}  // namespace sl
