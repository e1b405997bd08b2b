#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

class RectTransform;

// Base of the widgets that draw (Image, Text). The drawn colour is color times the tint that a
// button or toggle puts on its graphic, times the fade of a toggle's check mark and the alpha of
// the canvas groups above. raycastTarget makes it catch the pointer.
class Graphic : public Component {
public:
    static constexpr const char* kTypeName = "Graphic";
    static void reflect(TypeBuilder<Graphic>& t) {
        t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void setColor(Color value) { color = value; }
    Color tint() const { return tint_; }
    void setTint(Color value) { tint_ = value; }
    float fade() const { return fade_; }
    void setFade(float alpha) { fade_ = alpha; }
    Color drawColor(float groupAlpha = 1) const;
    RectTransform* rectTransform() const;

protected:
    Graphic() = default;

private:
    Color tint_{1, 1, 1, 1};
    float fade_ = 1;
};

}  // namespace sl
