#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

class GameObject;

// Draws the battle on the minimap it sits on: every unit of the battle model as a dot of its
// side's colour, and the part of the field the main camera shows as a frame. The field from
// worldMin to worldMax (x and z) is laid over the whole minimap, x along its width, z up its
// height. Dots and the frame are the minimap's own children, made the first time they are needed,
// so they show and hide with it.
class MinimapView : public Behaviour {
public:
    static constexpr const char* kTypeName = "MinimapView";
    static void reflect(TypeBuilder<MinimapView>& t) {
        t.field("worldMin", &MinimapView::worldMin)
            .field("worldMax", &MinimapView::worldMax)
            .field("playerColour", &MinimapView::playerColour)
            .field("enemyColour", &MinimapView::enemyColour)
            .field("frameColour", &MinimapView::frameColour)
            .field("dotSize", &MinimapView::dotSize);
    }

    Vec2 worldMin{-85, -25};  // x, z
    Vec2 worldMax{85, 25};
    Color playerColour{0.3f, 0.6f, 1, 1};
    Color enemyColour{0.95f, 0.3f, 0.2f, 1};
    Color frameColour{1, 1, 1, 0.9f};
    float dotSize = 6;

    // Where a point of the field lies on the minimap, 0..1 across and up (clamped to its edge).
    Vec2 place(Vec3 world) const;
    std::size_t dotsShown() const { return shown_; }

    void lateUpdate() override;

private:
    GameObject& dot(std::size_t index);
    void showFrame();
    GameObject* edge(int index);

    std::vector<ObjectRef> dots_;
    ObjectRef frame_;
    std::size_t shown_ = 0;
};

}  // namespace sl
