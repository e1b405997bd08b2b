#pragma once

#include "engine/Math.h"

namespace sl {

class Random;

// Colour helpers for scenery and effects.
class Utils {
public:
    // Random hue at the given saturation and value; draws from the current world's generator.
    static Color RandomColor(float s, float v);
    static Color RandomColor(float s, float v, Random& random);
    // A stable colour per character, so that the same name always gets the same hue.
    static Color GetColorFromChar(char32_t c);
};

}  // namespace sl
