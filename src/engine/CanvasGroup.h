#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

class GameObject;

// Fades and locks a whole branch of widgets: alpha multiplies, interactable and blocksRaycasts
// hold only when every group from here up (to one that ignores its parents) allows them.
class CanvasGroup : public Component {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    static void reflect(TypeBuilder<CanvasGroup>& t) {
        t.field("alpha", &CanvasGroup::alpha)
            .field("interactable", &CanvasGroup::interactable)
            .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct Combined {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // The groups' combined effect on `outer` (what the objects above give) at this group.
    Combined apply(const Combined& outer) const;
    // The combined effect of every enabled group on the object and above it.
    static Combined at(const GameObject& object);
    // Applies the enabled groups of one object.
    static Combined applyObject(const GameObject& object, Combined outer);
};

}  // namespace sl
