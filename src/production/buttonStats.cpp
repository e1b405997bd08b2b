/*
 * Finds the "Stats" child at start, remembers it and hides it; without that child it logs an error
 * and leaves `stats` unset.
 */
#include "production/buttonStats.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace sl {

void buttonStats::start() {
    Transform* child = transform().find("Stats");
    if (!child) {
        world().log().error("buttonStats on \"" + gameObject().name() + "\": no child \"Stats\"");
        return;
    }
    stats = ObjectRef(child);
    child->gameObject().setActive(false);
}

}  // namespace sl
