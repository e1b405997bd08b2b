/*
 * Refills the unit catalogue with one entry per row of the unit file of the current world.
 */
#include "model/UnitsRegistry.h"

#include "engine/World.h"
#include "model/UnitCatalogueFile.h"

namespace sl {

void UnitsRegistry::Init() {
    UnitsInfo.rebuild();
    World* world = World::current();
    if (!world)
        return;
    for (const UnitCatalogueFile::Row& row : UnitCatalogueFile::of(*world).units)
        UnitsInfo.add(row.kind, row.info());
}

}  // namespace sl
