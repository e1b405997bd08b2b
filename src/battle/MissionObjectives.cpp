/*
 * Turns mission objectives from JSON text into a map keyed by location key. Load reads the whole
 * file into a string and hands it to Parse, which gives readEntry a fresh MissionObjective for
 * each member of the top-level object and stores it only when readEntry accepts it. Problems go to
 * the log, not to the caller, who just sees a shorter or empty map.
 */
#include "battle/MissionObjectives.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace sl {

namespace {

// Stops at the first problem and describes it in error. By then out may be half filled, so a
// caller has to discard it on false. Fields the entry leaves out keep the values out came with.
bool readEntry(const nlohmann::json& j, MissionObjective& out, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    // A field read further down must be listed here too, or entries using it are refused. "note"
    // is accepted but not read, so it can hold free text.
    static const char* const kKnown[] = {"destroyCastle",
                                         "killEnemies",
                                         "timeSeconds",
                                         "opponentUnits",
                                         "opponentBuildAddMin",
                                         "opponentBuildAddMax",
                                         "opponentAttackInterval",
                                         "opponentMinGoldMiners",
                                         "enemyCastleLives",
                                         "note"};
    // An unlisted name refuses the whole entry; otherwise a misspelt field would silently leave
    // its default in force.
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* k : kKnown)
            known = known || key == k;
        if (!known) {
            error = "unknown field \"" + key + "\"";
            return false;
        }
        (void)value;
    }
    // The field is a template parameter so that plain and optional integers share this code. The
    // range is tested in 64 bits before narrowing: 3000000000 is refused, not wrapped into a
    // 32-bit value. 5.0 is refused as well, being stored as a floating-point number.
    auto integer = [&](const char* key, auto& field) {
        if (!j.contains(key))
            return true;
        const nlohmann::json& v = j[key];
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 ||
            v.get<std::int64_t>() > 1000000) {
            error = std::string("\"") + key + "\": expected a whole number from 0 to 1000000";
            return false;
        }
        field = v.get<std::int32_t>();
        return true;
    };
    auto real = [&](const char* key, std::optional<float>& field) {
        if (!j.contains(key))
            return true;
        const nlohmann::json& v = j[key];
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1e6) {
            error = std::string("\"") + key + "\": expected a number from 0 to 1000000";
            return false;
        }
        field = v.get<float>();
        return true;
    };
    if (j.contains("destroyCastle")) {
        if (!j["destroyCastle"].is_boolean()) {
            error = "\"destroyCastle\": expected true or false";
            return false;
        }
        out.destroyCastle = j["destroyCastle"].get<bool>();
    }
    std::optional<std::int32_t> interval, miners;
    // The chain stops at the first failure, so error keeps the message of the first bad field in
    // this order.
    if (!integer("killEnemies", out.killEnemies) || !integer("timeSeconds", out.timeSeconds) ||
        !integer("opponentAttackInterval", interval) || !integer("opponentMinGoldMiners", miners) ||
        !real("opponentBuildAddMin", out.opponentBuildAddMin) ||
        !real("opponentBuildAddMax", out.opponentBuildAddMax) ||
        !real("enemyCastleLives", out.enemyCastleLives)) {
        return false;
    }
    out.opponentAttackInterval = interval;
    out.opponentMinGoldMiners = miners;
    if (j.contains("opponentUnits")) {
        const nlohmann::json& units = j["opponentUnits"];
        if (!units.is_array()) {
            error = "\"opponentUnits\": expected a list of unit kind names";
            return false;
        }
        // Names are only checked to be strings here. An empty list leaves the same empty vector as
        // an absent field.
        for (const nlohmann::json& u : units) {
            if (!u.is_string()) {
                error = "\"opponentUnits\": expected a list of unit kind names";
                return false;
            }
            out.opponentUnits.push_back(u.get<std::string>());
        }
    }
    // Comparable only when both ends are given. 4 and 4 pass; 5 and 3 are refused.
    if (out.opponentBuildAddMin && out.opponentBuildAddMax &&
        *out.opponentBuildAddMin > *out.opponentBuildAddMax) {
        error = "\"opponentBuildAddMin\" is above \"opponentBuildAddMax\"";
        return false;
    }
    return true;
}

}  // namespace

std::map<std::string, MissionObjective> MissionObjectives::Parse(const std::string& text,
                                                                 const std::string& source,
                                                                 Log& log) {
    std::map<std::string, MissionObjective> table;
    // The last argument turns exceptions off: bad syntax gives a discarded value, tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log.error(source + ": expected a JSON object keyed by location (\"0_0\")");
        return table;
    }
    for (const auto& [key, value] : j.items()) {
        MissionObjective entry;
        std::string error;
        // A bad entry costs only itself; the loop goes on with the next key.
        if (!readEntry(value, entry, error)) {
            log.error(source + ": /" + key + ": " + error);
            continue;
        }
        table.emplace(key, std::move(entry));
    }
    return table;
}

std::map<std::string, MissionObjective> MissionObjectives::Load(const std::string& assetsDir,
                                                                Log& log) {
    const std::string path = assetsDir + "/" + kFile;
    std::ifstream in(path);
    if (!in) {
        log.error(path + ": cannot read the mission objectives");
        return {};
    }
    std::stringstream text;
    // An empty file yields empty text, which is not valid JSON, so Parse reports it.
    text << in.rdbuf();
    return Parse(text.str(), path, log);
}

}  // namespace sl
