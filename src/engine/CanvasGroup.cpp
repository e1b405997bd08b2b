/*
 * Folds group settings from the root of the hierarchy down: at() recurses to the topmost object
 * first, and each level hands its result to applyObject() as the outer value.
 */
#include "engine/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace sl {

CanvasGroup::Combined CanvasGroup::apply(const Combined& outer) const {
    // Starting afresh also drops the effect of groups that come earlier on the same object.
    Combined c = ignoreParentGroups ? Combined{} : outer;
    c.alpha *= math::clamp01(alpha);
    c.interactable = c.interactable && interactable;
    c.blocksRaycasts = c.blocksRaycasts && blocksRaycasts;
    return c;
}

CanvasGroup::Combined CanvasGroup::applyObject(const GameObject& object, Combined outer) {
    for (const auto& c : object.components()) {
        // A disabled group is passed over whole, its ignoreParentGroups included.
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled())
            outer = group->apply(outer);
    }
    return outer;
}

CanvasGroup::Combined CanvasGroup::at(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    const Combined outer = parent ? at(parent->gameObject()) : Combined{};
    return applyObject(object, outer);
}

}  // namespace sl
