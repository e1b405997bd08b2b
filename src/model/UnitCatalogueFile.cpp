/*
 * Reads the catalogue of trainable units from a JSON file and finds its rows by template path.
 * Parsing decodes the rows first and then checks them together with the raw JSON, which still
 * shows whether a field was given. The result is loaded on first use and kept per world, so later
 * calls do not touch the file.
 */
#include "model/UnitCatalogueFile.h"

#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace sl {

namespace {

// Upper limit for prices and build times alike. The error text in check spells the number out, so
// the two change together.
constexpr std::int32_t kMaxAmount = 1000000;

// What the record reader cannot say: every field given, trainable kinds once each, sane amounts.
bool check(const nlohmann::json& j, const UnitCatalogueFile& file, LoadContext& ctx) {
    // Indexed by the kind's numeric value, which must therefore stay below the number of names.
    std::vector<bool> seen(EnumTraits<UnitTypes>::names.size(), false);
    for (std::size_t i = 0; i < file.units.size(); ++i) {
        const UnitCatalogueFile::Row& row = file.units[i];
        // Tells the load context which row a failure belongs to: the second row is "/units/1".
        ctx.pointer = "/units/" + std::to_string(i);
        for (const char* field : {"kind", "troopCosts", "buildTime"}) {
            if (!j["units"][i].contains(field))
                return ctx.fail(std::string("the unit has no \"") + field + "\"");
        }
        if (row.kind == UnitTypes::Random || row.kind == UnitTypes::Skeleton)
            return ctx.fail(std::string(unitTypeName(row.kind)) + " is never trained");
        if (seen[static_cast<std::size_t>(row.kind)])
            return ctx.fail(std::string(unitTypeName(row.kind)) + " is listed twice");
        seen[static_cast<std::size_t>(row.kind)] = true;
        if (row.troopCosts < 0 || row.troopCosts > kMaxAmount || row.buildTime < 0 ||
            row.buildTime > kMaxAmount)
            return ctx.fail("expected a price and a build time from 0 to 1000000");
    }
    return true;
}

struct UnitCatalogueFileState {
    // Empty until the first load attempt, whether that succeeds or fails.
    std::optional<UnitCatalogueFile> file;
};

}  // namespace

UnitInfo UnitCatalogueFile::Row::info() const {
    // findByPrefab takes this path apart again, so the "Units/" prefix must match there.
    return UnitInfo("Units/" + std::string(unitTypeName(kind)), troopCosts, buildTime);
}

bool UnitCatalogueFile::parse(std::string_view text, const std::string& source,
                              UnitCatalogueFile& out, std::string& error) {
    nlohmann::json j;
    std::string problem;
    if (!JsonReader::parse(text, j, problem)) {
        error = source + ": " + problem;
        return false;
    }
    LoadContext ctx;
    ctx.file = source;
    UnitCatalogueFile read;
    if (!FieldCodec<UnitCatalogueFile>::read(j, read, ctx) || !check(j, read, ctx)) {
        error = ctx.error;
        return false;
    }
    // Reached only when decoding and checks have passed; on failure the caller's object keeps its
    // contents.
    out = std::move(read);
    return true;
}

bool UnitCatalogueFile::load(const std::string& assetsDir, UnitCatalogueFile& out,
                             std::string& error) {
    const std::string path = assetsDir + "/" + kFile;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the unit catalogue";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, out, error);
}

const UnitCatalogueFile& UnitCatalogueFile::of(World& world) {
    UnitCatalogueFileState& state = world.state<UnitCatalogueFileState>();
    if (!state.file) {
        UnitCatalogueFile read;
        std::string error;
        if (!load(world.templates().assetsDir(), read, error))
            world.log().error(error + "; no unit can be trained");
        // A failed load is stored too, as a catalogue without rows, so the error is logged once
        // per world and the file is not tried again.
        state.file = std::move(read);
    }
    return *state.file;
}

const UnitCatalogueFile::Row* UnitCatalogueFile::findByPrefab(std::string_view prefabPath) const {
    constexpr std::string_view kStem = "Units/";
    // A path shorter than the prefix simply compares unequal, so the substr below always starts
    // within the path.
    if (prefabPath.substr(0, kStem.size()) != kStem)
        return nullptr;
    const std::string_view name = prefabPath.substr(kStem.size());
    for (const Row& row : units) {
        // The whole rest of the path must equal the name, including case. The returned pointer
        // refers into units and lasts only while that vector is unchanged.
        if (unitTypeName(row.kind) == name)
            return &row;
    }
    return nullptr;
}

}  // namespace sl
