/*
 * Reads the campaign in stages: JsonReader turns text into a JSON tree, FieldCodec fills a
 * CampaignFile from it, and check compares the two for what the codec leaves open. The result is
 * loaded on first use and cached per world by of(). Zones and locations are addressed by their
 * position in the arrays, and check makes each location's key agree with that position, so find
 * can index directly instead of searching.
 */
#include "campaign/CampaignFile.h"

#include <charconv>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace sl {

namespace {

// Counts and amounts of the data: none is negative, none is absurd.
constexpr double kMaxAmount = 1000000;

// The fields every location must give; the mission and the opponent's gold may be left out.
constexpr const char* kLocationFields[] = {"key",
                                           "backgroundIndex",
                                           "playerCastleIndex",
                                           "opponentCastleIndex",
                                           "starsToUnlock",
                                           "missionText",
                                           "playerAvailableUnitTypes",
                                           "playerStartGold",
                                           "showUnitActionsDarkBackground"};

// Both ends are allowed. NaN fails, since its comparisons are false.
bool inRange(double value) {
    return value >= 0 && value <= kMaxAmount;
}

// What the record reader cannot say: required fields, ranges and the keys' places.
bool check(const nlohmann::json& j, const CampaignFile& file, LoadContext& ctx) {
    // The count is settled first, because the loops below index the raw JSON by the record's own
    // positions. ctx.pointer is moved along before each group of tests so that it names the
    // element being examined.
    if (file.zones.size() != static_cast<std::size_t>(CampaignFile::kZoneCount)) {
        ctx.pointer = "/zones";
        return ctx.fail("expected " + std::to_string(CampaignFile::kZoneCount) + " zones, found " +
                        std::to_string(file.zones.size()));
    }
    for (std::size_t z = 0; z < file.zones.size(); ++z) {
        const CampaignFile::Zone& zone = file.zones[z];
        const std::string zonePointer = "/zones/" + std::to_string(z);
        ctx.pointer = zonePointer;
        // Presence is asked of the raw JSON, as the filled record does not show whether a value
        // was given or is a default.
        if (!j["zones"][z].contains("name"))
            return ctx.fail("the zone has no \"name\"");
        if (zone.locations.empty())
            return ctx.fail("the zone has no locations");
        for (std::size_t l = 0; l < zone.locations.size(); ++l) {
            const CampaignFile::Location& location = zone.locations[l];
            const nlohmann::json& raw = j["zones"][z]["locations"][l];
            ctx.pointer = zonePointer + "/locations/" + std::to_string(l);
            for (const char* field : kLocationFields) {
                if (!raw.contains(field))
                    return ctx.fail(std::string("the location has no \"") + field + "\"");
            }
            // The key must spell the location's position: the third location of the second zone
            // has to say "1_2". Inserting or reordering locations therefore means renumbering the
            // keys after them. This also rules out duplicate keys.
            const std::string key =
                CampaignFile::Key(static_cast<std::int32_t>(z), static_cast<std::int32_t>(l));
            if (location.key != key)
                return ctx.fail("the location here is \"" + key + "\", not \"" + location.key +
                                "\"");
            // opponentStartGold may be left out of the file, but whatever value the record then
            // holds is tested as well.
            for (const std::int32_t value :
                 {location.backgroundIndex, location.playerCastleIndex,
                  location.opponentCastleIndex, location.starsToUnlock,
                  location.playerAvailableUnitTypes, location.playerStartGold,
                  location.opponentStartGold}) {
                if (!inRange(value))
                    return ctx.fail("expected whole numbers from 0 to 1000000");
            }
            if (!location.mission)
                continue;
            const MissionPlan& plan = *location.mission;
            // Appends to the location's pointer, giving for instance
            // "/zones/0/locations/2/mission". The next pass assigns the pointer afresh, so the
            // suffix does not pile up.
            ctx.pointer += "/mission";
            // Mandatory and optional amounts are brought to one type so a single loop can test
            // them; absent ones are skipped. Float holds whole numbers exactly up to 16777216, so
            // 1000001 does not round down into the range.
            for (const std::optional<float>& amount :
                 {std::optional<float>(float(plan.killEnemies)),
                  std::optional<float>(float(plan.timeSeconds)), plan.opponentBuildAddMin,
                  plan.opponentBuildAddMax,
                  plan.opponentAttackInterval ? std::optional<float>(*plan.opponentAttackInterval)
                                              : std::nullopt,
                  plan.opponentMinGoldMiners ? std::optional<float>(*plan.opponentMinGoldMiners)
                                             : std::nullopt,
                  plan.enemyCastleLives}) {
                if (amount && !inRange(*amount))
                    return ctx.fail("expected numbers from 0 to 1000000");
            }
            if (plan.opponentBuildAddMin && plan.opponentBuildAddMax &&
                *plan.opponentBuildAddMin > *plan.opponentBuildAddMax)
                return ctx.fail("\"opponentBuildAddMin\" is above \"opponentBuildAddMax\"");
        }
    }
    return true;
}

// One per world: the file as its assets folder holds it.
struct CampaignFileState {
    // Empty means not read yet; after a failed read it holds a campaign without zones.
    std::optional<CampaignFile> file;
};

}  // namespace

// The arguments follow the constructor's order. Several neighbours are plain integers, so swapping
// two would still compile. The mission is not part of the record.
LocationInfo CampaignFile::Location::record() const {
    return LocationInfo(key, backgroundIndex, playerCastleIndex, opponentCastleIndex, starsToUnlock,
                        missionText, playerAvailableUnitTypes, playerStartGold,
                        showUnitActionsDarkBackground, opponentStartGold);
}

// Works on a local copy and moves it to out at the very end, so a failure leaves out as it was.
bool CampaignFile::parse(std::string_view text, const std::string& source, CampaignFile& out,
                         std::string& error) {
    nlohmann::json j;
    std::string problem;
    if (!JsonReader::parse(text, j, problem)) {
        error = source + ": " + problem;
        return false;
    }
    LoadContext ctx;
    ctx.file = source;
    CampaignFile read;
    // The order matters: check needs the record that the codec has filled. Either stage leaves its
    // message in ctx.error.
    if (!FieldCodec<CampaignFile>::read(j, read, ctx) || !check(j, read, ctx)) {
        error = ctx.error;
        return false;
    }
    out = std::move(read);
    return true;
}

bool CampaignFile::load(const std::string& assetsDir, CampaignFile& out, std::string& error) {
    const std::string path = assetsDir + "/" + kFile;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot read the campaign";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, out, error);
}

const CampaignFile& CampaignFile::of(World& world) {
    CampaignFileState& state = world.state<CampaignFileState>();
    // The first call for a world does the reading and later ones return the stored file. A failure
    // is stored too, so it is logged once and not tried again. The reference points into the
    // world's state and must not outlive it.
    if (!state.file) {
        CampaignFile read;
        std::string error;
        if (!load(world.templates().assetsDir(), read, error))
            world.log().error(error + "; the campaign has no zones");
        state.file = std::move(read);
    }
    return *state.file;
}

// Gives nullptr for a malformed key and for a position beyond the data. ParseKey never yields a
// negative number, so only the upper bounds are tested. The pointer refers into zones and lasts
// only while those vectors stay unchanged.
const CampaignFile::Location* CampaignFile::find(std::string_view key) const {
    std::int32_t zone = 0;
    std::int32_t location = 0;
    if (!ParseKey(key, zone, location) || zone >= static_cast<std::int32_t>(zones.size()))
        return nullptr;
    const std::vector<Location>& locations = zones[static_cast<std::size_t>(zone)].locations;
    return location < static_cast<std::int32_t>(locations.size())
               ? &locations[static_cast<std::size_t>(location)]
               : nullptr;
}

// Splits at the first underscore and needs digits on both sides. The outputs are written only when
// both halves are good, so a failed call leaves them alone.
bool CampaignFile::ParseKey(std::string_view key, std::int32_t& zone, std::int32_t& location) {
    const std::size_t sep = key.find('_');
    if (sep == std::string_view::npos || sep == 0 || sep + 1 >= key.size())
        return false;
    auto number = [](std::string_view digits, std::int32_t& out) {
        // Three digits at most keeps values within 0 to 999, so overflow cannot occur. The minus
        // sign needs its own test because from_chars would accept it.
        if (digits.empty() || digits.size() > 3 || digits.front() == '+' || digits.front() == '-')
            return false;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        // All digits must be used up: in "1_2_3" the second half is "2_3", where reading stops at
        // the underscore and the key is refused.
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    std::int32_t z = 0;
    std::int32_t l = 0;
    if (!number(key.substr(0, sep), z) || !number(key.substr(sep + 1), l))
        return false;
    zone = z;
    location = l;
    return true;
}

// Writes no padding, so zone 0 and location 12 give "0_12". ParseKey reads back what this builds
// for numbers from 0 to 999.
std::string CampaignFile::Key(std::int32_t zone, std::int32_t location) {
    return std::to_string(zone) + "_" + std::to_string(location);
}

}  // namespace sl
