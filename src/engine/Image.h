#pragma once

#include <string>
#include <string_view>

#include "engine/Graphic.h"
#include "engine/Rect.h"

namespace sl {

// A coloured rectangle, optionally showing a sprite (an image name under assets). fillAmount
// draws only that share of it from the left edge (bars, a slider's fill).
class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    using ReflectBase = Graphic;
    static void reflect(TypeBuilder<Image>& t) {
        t.field("sprite", &Image::sprite).field("fillAmount", &Image::fillAmount);
    }

    std::string sprite;
    float fillAmount = 1;

    void setSprite(std::string_view name) { sprite.assign(name); }
    void setFillAmount(float amount);
    // The part of `full` that is drawn.
    Rect filledRect(const Rect& full) const;
};

}  // namespace sl
