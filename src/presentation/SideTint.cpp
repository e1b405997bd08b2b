/*
 * Paints a unit's parts at start, and again on any frame where the object's tag differs from the
 * one last painted for.
 */
#include "presentation/SideTint.h"

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"

namespace sl {

const SideColour* SideTint::sideOf(const std::string& tag) const {
    for (const SideColour& side : sides) {
        if (side.tag == tag)
            return &side;
    }
    return nullptr;
}

void SideTint::start() {
    paint();
}

void SideTint::update() {
    if (gameObject().tag() != painted_)
        paint();
}

void SideTint::paint() {
    // Recorded before the lookup, so an unlisted tag is tried once and not again on each frame.
    painted_ = gameObject().tag();
    const SideColour* side = sideOf(painted_);
    if (!side)
        return;  // not on a side yet: the template's own colours stay
    for (const ObjectRef& part : parts) {
        GameObject* o = part.get();
        MeshRenderer* mesh = o ? o->getComponent<MeshRenderer>() : nullptr;
        if (mesh)
            mesh->setColor(side->colour);
    }
}

}  // namespace sl
