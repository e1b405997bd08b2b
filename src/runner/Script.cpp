/*
 * Turns a scenario script into a list of typed commands and refuses the whole script at its first
 * fault. Control runs from load, which opens the file, to parse, which takes one line at a time,
 * skips blanks, limits the nesting, parses the JSON and gives the value to a fresh StepReader. The
 * reader picks the step by its single key and fills in the members that step needs. Its helpers
 * return false once fail has set the message, so callers just pass false upwards, and parse puts
 * the source and line number in front.
 */
#include "runner/Script.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>

#include "engine/JsonReader.h"
#include "engine/KeyNameSet.h"

namespace sl {

namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 32;

// Reads one step; every check names the step so a wrong line is easy to fix.
class StepReader {
public:
    // The caller's string is held by reference, so it must outlive the reader; it is written only
    // when a check fails.
    explicit StepReader(std::string& error) : error_(error) {}

    bool read(const Json& line, ScriptCommand& cmd) {
        if (!line.is_object() || line.size() != 1)
            return fail("a step is a JSON object with exactly one key, such as {\"wait\": 1}");
        const std::string& key = line.begin().key();
        const Json& v = line.begin().value();
        // Set before the value is looked at, so later failures carry the step's name: {"wait": -1}
        // gives "wait" needs a number of seconds, 0 or more.
        step_ = key;
        if (key == "wait") {
            cmd.kind = ScriptCommand::Kind::Wait;
            return seconds(v, cmd.seconds);
        }
        if (key == "frames") {
            cmd.kind = ScriptCommand::Kind::Frames;
            // JSON reads every whole number of 0 or more as unsigned.
            if (!v.is_number_unsigned())
                return fail("needs a whole number of frames, 0 or more");
            cmd.frames = v.get<std::uint64_t>();
            return true;
        }
        if (key == "press" || key == "toggle" || key == "key") {
            cmd.kind = key == "press"    ? ScriptCommand::Kind::Press
                       : key == "toggle" ? ScriptCommand::Kind::Toggle
                                         : ScriptCommand::Kind::Key;
            // Whether an object of that name exists is not checked for press and toggle, as there
            // is no world to search while parsing. A key name can be checked at once, so a
            // misspelt one is refused before the run.
            if (!name(v, cmd.name, key == "key" ? "a key name" : "an object name"))
                return false;
            if (key == "key" && !KeyNameSet::contains(cmd.name)) {
                return fail("names no key \"" + cmd.name +
                            "\" (letters, digits, f1 to f15, space, escape, return, tab, "
                            "up, left ctrl, page up, ...)");
            }
            return true;
        }
        if (key == "tap") {
            cmd.kind = ScriptCommand::Kind::Tap;
            return tap(v, cmd);
        }
        if (key == "swipe") {
            cmd.kind = ScriptCommand::Kind::Swipe;
            // This check must pass before v is indexed below: in nlohmann::json, operator[] on a
            // const object with a missing key is undefined behaviour.
            if (!keys(v, {"from", "to", "seconds"}, {"from", "to", "seconds"}))
                return false;
            return vec2(v["from"], cmd.screen, "from") && vec2(v["to"], cmd.screenTo, "to") &&
                   seconds(v["seconds"], cmd.seconds);
        }
        if (key == "call") {
            cmd.kind = ScriptCommand::Kind::Call;
            if (!keys(v, {"object", "op", "args"}, {"object", "op"}))
                return false;
            if (!name(v["object"], cmd.name, "an object name in \"object\"") ||
                !name(v["op"], cmd.op, "an operation name in \"op\""))
                return false;
            // Without "args" the command keeps its default, an empty list.
            if (v.contains("args")) {
                if (!v["args"].is_array())
                    return fail("\"args\" must be a list");
                cmd.args = v["args"];
            }
            return true;
        }
        if (key == "sdk_reply") {
            cmd.kind = ScriptCommand::Kind::SdkReply;
            if (!keys(v, {"callback", "data"}, {"callback", "data"}))
                return false;
            if (!name(v["callback"], cmd.op, "a callback name in \"callback\""))
                return false;
            // An empty string is accepted here, unlike for the callback name.
            if (!v["data"].is_string())
                return fail("\"data\" must be a string");
            cmd.data = v["data"].get<std::string>();
            return true;
        }
        if (key == "snapshot") {
            cmd.kind = ScriptCommand::Kind::Snapshot;
            if (!keys(v, {"label", "objects", "texts"}, {}))
                return false;
            if (v.contains("label") && !v["label"].is_string())
                return fail("\"label\" must be a string");
            cmd.name = v.value("label", "");
            return names(v, "objects", cmd.objects) && names(v, "texts", cmd.texts);
        }
        // The message names the key itself, so the prefix is dropped to avoid showing it twice.
        step_.clear();
        return fail("unknown step \"" + key +
                    "\" (wait, frames, press, tap, swipe, key, toggle, call, sdk_reply, snapshot)");
    }

private:
    // Returns false in every case, so a check can report and leave in one statement. step_ is
    // still empty when the line was not an object with one key, and the message then stands
    // without a prefix.
    bool fail(const std::string& what) {
        error_ = step_.empty() ? what : "\"" + step_ + "\" " + what;
        return false;
    }

    bool seconds(const Json& v, double& out) {
        // The type test comes first because get<double> throws on a string or a list. Whole
        // numbers pass too, so 2 and 0.5 are both good.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0)
            return fail("needs a number of seconds, 0 or more");
        out = v.get<double>();
        return true;
    }

    // Takes a non-empty string only; what completes the message after "needs".
    bool name(const Json& v, std::string& out, const char* what) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            return fail(std::string("needs ") + what);
        out = v.get<std::string>();
        return true;
    }

    bool numbers(const Json& v, float* out, std::size_t count, const std::string& what) {
        if (!v.is_array() || v.size() != count)
            return fail("\"" + what + "\" must be a list of " + std::to_string(count) + " numbers");
        for (std::size_t i = 0; i < count; ++i) {
            // The range is tested as a double, before narrowing: 1e39 is a finite double but lies
            // beyond the largest float, about 3.4e38.
            if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) ||
                std::fabs(v[i].get<double>()) > std::numeric_limits<float>::max())
                return fail("\"" + what + "\" must be a list of " + std::to_string(count) +
                            " numbers");
            out[i] = v[i].get<float>();
        }
        return true;
    }
    bool vec2(const Json& v, Vec2& out, const std::string& what) {
        return numbers(v, &out.x, 2, what);
    }
    bool vec3(const Json& v, Vec3& out, const std::string& what) {
        return numbers(v, &out.x, 3, what);
    }

    // v must be an object whose keys are among allowed and include every one of required.
    bool keys(const Json& v, std::initializer_list<const char*> allowed,
              std::initializer_list<const char*> required) {
        if (!v.is_object())
            return fail("needs an object");
        // Unknown keys are reported before missing ones, so a swipe with "form" instead of "from"
        // is told about the misspelt key rather than the absent one.
        for (const auto& [key, value] : v.items()) {
            bool known = false;
            for (const char* a : allowed)
                known = known || key == a;
            if (!known)
                return fail("has an unknown key \"" + key + "\"");
        }
        for (const char* r : required) {
            if (!v.contains(r))
                return fail(std::string("needs \"") + r + "\"");
        }
        return true;
    }

    // A missing list is no error and leaves out as it was; a list that is present may be empty,
    // but its names may not.
    bool names(const Json& v, const char* key, std::vector<std::string>& out) {
        if (!v.contains(key))
            return true;
        const Json& list = v[key];
        if (!list.is_array())
            return fail(std::string("\"") + key + "\" must be a list of object names");
        for (const Json& n : list) {
            if (!n.is_string() || n.get_ref<const std::string&>().empty())
                return fail(std::string("\"") + key + "\" must be a list of object names");
            out.push_back(n.get<std::string>());
        }
        return true;
    }

    bool tap(const Json& v, ScriptCommand& cmd) {
        if (!keys(v, {"screen", "world", "object", "offset"}, {}))
            return false;
        // Counts the targets given, so both none and several are refused: {"screen": [1, 2],
        // "object": "A"} makes 2 and fails.
        const int targets =
            int(v.contains("screen")) + int(v.contains("world")) + int(v.contains("object"));
        if (targets != 1)
            return fail("needs exactly one of \"screen\", \"world\" or \"object\"");
        if (v.contains("offset") && !v.contains("object"))
            return fail("takes \"offset\" only with \"object\"");
        if (v.contains("screen")) {
            cmd.target = ScriptCommand::Target::Screen;
            return vec2(v["screen"], cmd.screen, "screen");
        }
        if (v.contains("world")) {
            cmd.target = ScriptCommand::Target::World;
            return vec3(v["world"], cmd.world, "world");
        }
        cmd.target = ScriptCommand::Target::Object;
        if (!name(v["object"], cmd.name, "an object name in \"object\""))
            return false;
        // The offset shares cmd.world with the world target, and cmd.target tells which is meant.
        // Without an offset it stays at zero.
        return !v.contains("offset") || vec3(v["offset"], cmd.world, "offset");
    }

    std::string& error_;
    std::string step_;
};

bool blank(const std::string& line) {
    // The \r makes an empty line from a file with Windows line ends count as blank. On other lines
    // a trailing \r does no harm, since JSON treats it as white space.
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

// Commands gather in a local list and are moved into script only after the last line has passed,
// so a failure leaves script as it was. An empty or all-blank input succeeds with no commands.
bool Script::parse(std::istream& in, const std::string& source, Script& script,
                   std::string& error) {
    std::vector<ScriptCommand> commands;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number matches what an editor shows.
        ++number;
        if (blank(line))
            continue;
        const std::string where = source + ":" + std::to_string(number) + ": ";
        // A step's arguments are copied and walked recursively: refuse deep nesting first.
        int atLine = 0;
        int column = 0;
        if (JsonReader::findTooDeep(line, kMaxDepth, atLine, column)) {
            error = where + "nests deeper than " + std::to_string(kMaxDepth) +
                    " levels at column " + std::to_string(column);
            return false;
        }
        // The false turns exceptions off: bad JSON comes back as a discarded value, which is
        // tested next.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            error = where + "not valid JSON";
            return false;
        }
        ScriptCommand cmd;
        cmd.line = number;
        std::string what;
        if (!StepReader(what).read(j, cmd)) {
            error = where + what;
            return false;
        }
        commands.push_back(std::move(cmd));
    }
    // getline ends the loop both at the end of the input and on a failed read; only bad() tells
    // the second apart, and without this test a script cut short would pass as complete.
    if (in.bad()) {
        error = source + ": read error";
        return false;
    }
    script.commands_ = std::move(commands);
    script.source_ = source;
    return true;
}

// The path also serves as the source name in error messages.
bool Script::load(const std::string& path, Script& script, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the script";
        return false;
    }
    return parse(in, path, script, error);
}

}  // namespace sl
