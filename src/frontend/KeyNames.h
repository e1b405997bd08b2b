#pragma once

#include <string_view>

namespace sl::frontend {

// The engine's key names ("a", "space", "escape", "left ctrl", "f11", ...) for SDL key codes.
class KeyNames {
public:
    // "" for a key the engine has no name for. The phone's back key reads as "escape".
    static std::string_view of(int sdlKeycode);
};

}  // namespace sl::frontend
