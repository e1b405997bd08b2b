/*
 * Stacks child widgets by a running offset, writing only the coordinate along the chosen axis;
 * inactive children and those without a RectTransform take up no room.
 */
#include "engine/LayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace sl {

void LayoutGroup::arrange() {
    float along = 0;
    for (Transform* child : transform().children()) {
        GameObject& object = child->gameObject();
        RectTransform* rect = object.getComponent<RectTransform>();
        if (!rect || !object.activeSelf())
            continue;
        const Rect own = rect->rect();
        if (vertical) {
            rect->anchoredPosition.y = -along;
            along += own.height + spacing;
        } else {
            rect->anchoredPosition.x = along;
            // Widths 100 and 50 with spacing 10 put the children at x 0 and 110.
            along += own.width + spacing;
        }
    }
}

}  // namespace sl
