#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/FieldCodec.h"
#include "engine/Math.h"
#include "engine/System.h"

namespace sl {

class World;

enum class CursorMode { Auto, ForceSoftware };

template <>
struct EnumTraits<CursorMode> {
    static constexpr std::array names{"Auto", "ForceSoftware"};
};

// The pointer image: an image name under assets (empty: the system pointer) and the hot spot in
// image pixels from its top left. The window shows it; headless runs just keep it.
class Cursor : public System {
public:
    static void setCursor(World& world, std::string_view image, Vec2 hotSpot,
                          CursorMode mode = CursorMode::Auto);

    const std::string& image() const { return image_; }
    Vec2 hotSpot() const { return hotSpot_; }
    CursorMode mode() const { return mode_; }
    bool visible = true;
    // Counts setCursor calls, so a window can tell when to reload the image.
    std::uint64_t changes() const { return changes_; }

private:
    std::string image_;
    Vec2 hotSpot_{0, 0};
    CursorMode mode_ = CursorMode::Auto;
    std::uint64_t changes_ = 0;
};

}  // namespace sl
