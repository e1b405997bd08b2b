#pragma once

#include <cstddef>
#include <map>

#include "model/UnitInfo.h"
#include "model/UnitTypes.h"

namespace sl {

// The kind-to-entry dictionary behind UnitsRegistry::UnitsInfo. Until it is built it is "absent":
// every lookup is refused the same way as a kind without an entry.
class UnitCatalogue {
public:
    // The entry of kind. A missing entry, or a catalogue not built yet, writes an error to the
    // current world's log and throws UnitLookupError.
    const UnitInfo& operator[](UnitTypes kind) const;
    // The entry of kind, or nullptr; never logs.
    const UnitInfo* find(UnitTypes kind) const;

    bool built() const { return built_; }
    std::size_t size() const { return entries_.size(); }
    bool contains(UnitTypes kind) const { return entries_.count(kind) != 0; }
    const std::map<UnitTypes, UnitInfo>& entries() const { return entries_; }

    // Replaces any earlier contents with an empty, built catalogue.
    void rebuild();
    void add(UnitTypes kind, UnitInfo info);
    // Back to "absent" (for tests and a fresh run).
    void clear();

private:
    std::map<UnitTypes, UnitInfo> entries_;
    bool built_ = false;
};

}  // namespace sl
