/*
 * Keeps the unit entries in a map keyed by kind, with a flag that records whether rebuild has run
 * since the last clear.
 */
#include "model/UnitCatalogue.h"

#include <string>

#include "engine/World.h"
#include "model/UnitLookupError.h"

namespace sl {

const UnitInfo& UnitCatalogue::operator[](UnitTypes kind) const {
    if (const UnitInfo* info = find(kind))
        return *info;
    // The flag changes just the wording: either way the lookup throws, and the log line is skipped
    // when no world is current.
    const std::string message =
        built_ ? "UnitsInfo has no entry for " + std::string(unitTypeName(kind))
               : "UnitsInfo looked up (" + std::string(unitTypeName(kind)) +
                     ") before UnitsRegistry::Init";
    if (World* world = World::current())
        world->log().error(message);
    throw UnitLookupError(message);
}

const UnitInfo* UnitCatalogue::find(UnitTypes kind) const {
    auto it = entries_.find(kind);
    return it == entries_.end() ? nullptr : &it->second;
}

void UnitCatalogue::rebuild() {
    entries_.clear();
    built_ = true;
}

void UnitCatalogue::add(UnitTypes kind, UnitInfo info) {
    // A second add of the same kind replaces the earlier entry.
    entries_.insert_or_assign(kind, std::move(info));
}

void UnitCatalogue::clear() {
    entries_.clear();
    built_ = false;
}

}  // namespace sl
