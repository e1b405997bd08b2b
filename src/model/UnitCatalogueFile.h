#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FieldCodec.h"
#include "model/UnitInfo.h"
#include "model/UnitTypes.h"

namespace sl {

class World;

// The one place a trainable unit's price and build time are kept (assets/catalogue/units.json):
// the catalogue (UnitsRegistry::Init) and the player's production rows (CharacterManager) both
// read them from here. Read whole or not at all.
class UnitCatalogueFile {
public:
    static constexpr const char* kFile = "catalogue/units.json";

    struct Row {
        UnitTypes kind = UnitTypes::Random;
        std::int32_t troopCosts = 0;
        std::int32_t buildTime = 0;  // whole seconds

        static void reflect(RecordBuilder<Row>& r) {
            r.field("kind", &Row::kind)
                .field("troopCosts", &Row::troopCosts)
                .field("buildTime", &Row::buildTime);
        }
        // The template is "Units/" + the kind's name.
        UnitInfo info() const;
    };

    std::vector<Row> units;  // in the catalogue's order

    static void reflect(RecordBuilder<UnitCatalogueFile>& r) {
        r.field("units", &UnitCatalogueFile::units);
    }

    // From JSON text; `source` names it in the error, which says where the fault is. On failure
    // `out` is left alone.
    static bool parse(std::string_view text, const std::string& source, UnitCatalogueFile& out,
                      std::string& error);
    static bool load(const std::string& assetsDir, UnitCatalogueFile& out, std::string& error);
    // The world's, read from its assets folder the first time it is asked for. A fault is an
    // error in the world's log, once, and leaves no units.
    static const UnitCatalogueFile& of(World& world);

    // The row whose template is at this path, or nullptr.
    const Row* findByPrefab(std::string_view prefabPath) const;
};

}  // namespace sl
