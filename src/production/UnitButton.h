#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace sl {

class GameObject;
class World;

// Dresses one copy of a unit-bar button: highlight, picture, its row number as its name, and a
// press that hands that row to `select`. Shared by both production managers so their bars behave
// alike.
class UnitButton {
public:
    struct Look {
        Color highlight;
        bool highlightFirst = false;
    };

    // `what` names the button kind in the error a renamed button logs.
    static void Dress(GameObject& copy, std::int32_t row, const std::string& sprite, Look look,
                      std::string_view what, std::function<void(std::int32_t)> select);
    // Unlights the bar's buttons, then lights the one the event system has selected.
    static void HighlightFocused(World& world, const std::vector<GameObject*>& buttons);
};

}  // namespace sl
