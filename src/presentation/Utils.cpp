/*
 * Turns a hue, either drawn at random or derived from a character, into a colour.
 */
#include "presentation/Utils.h"

#include "engine/Random.h"
#include "engine/World.h"

namespace sl {

Color Utils::RandomColor(float s, float v) {
    World* world = World::current();
    if (!world)
        return math::hsvToRgb(0, s, v);
    return RandomColor(s, v, world->random());
}

Color Utils::RandomColor(float s, float v, Random& random) {
    return math::hsvToRgb(random.value(), s, v);
}

Color Utils::GetColorFromChar(char32_t c) {
    // Codes 65 and 165 both give hue 0.65.
    return math::hsvToRgb(static_cast<float>(c % 100) / 100.0f, 1, 1);
}

}  // namespace sl
