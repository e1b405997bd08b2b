/*
 * Turns the argument list into RunnerOptions in two passes: a loop reads flags from left to right,
 * then the checks that depend on several flags run once all are known, so flag order does not
 * affect them. The helpers accept a text only as a whole and report failure by returning false;
 * parse or parsePref words the message. The first problem ends parsing, and options may by then
 * hold the values of earlier flags, so a caller should use them only after true.
 */
#include "runner/CommandLine.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "campaign/CampaignFile.h"
#include "campaign/CampaignSelection.h"
#include "engine/World.h"

namespace sl {

namespace {

// Succeeds only if the whole text is one number that fits T: "12x", "" and, for an unsigned T,
// "-1" all fail. Callers should not rely on out after a failure, since the strtod branch writes it
// before it checks.
template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty())
        return false;
    // from_chars takes no leading '+'; a caller writing one still means the number.
    if (text.front() == '+') {
        // After the plus is dropped, a minus must be refused here, or "+-5" would be read as -5.
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-')
            return false;
    }
#if !defined(__cpp_lib_to_chars)
    // The else before #endif belongs to this if constexpr, so whole numbers still go through
    // from_chars in such a build.
    if constexpr (std::is_floating_point_v<T>) {
        // A C++ library without from_chars for floating point (the web build's): strtod, held
        // to what from_chars accepts (no spaces, no hexadecimal).
        if (text.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos)
            return false;
        // strtod needs a terminating null, which a string_view does not promise.
        const std::string copy(text);
        char* stop = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure.
        errno = 0;
        const double value = std::strtod(copy.c_str(), &stop);
        out = static_cast<T>(value);
        return errno == 0 && stop == copy.c_str() + copy.size();
    } else
#endif
    {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        // Both tests are needed: ec reports a missing or out-of-range number, while ptr short of
        // the end means trailing text.
        return ec == std::errc() && ptr == end;
    }
}

// Shared by the two ways a mission can fail: a malformed key in the loop and a location the
// campaign does not have.
std::string missionError(const std::string& text) {
    return "--mission needs a campaign location ZONE_LOCATION such as 0_3, not '" + text + "'";
}

// "inf" and "nan" parse as floating-point numbers, so they are turned away here. Sign and range
// are left to the caller, as each flag has its own limits.
bool parseSeconds(std::string_view text, double& out) {
    return parseNumber(text, out) && std::isfinite(out);
}

// "1024x768": a window size, neither side below what the interface can lay out nor absurd.
bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first lowercase x. "1024x768x2" leaves "768x2" as the height, which fails to
    // parse as a whole.
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    int w = 0;
    int h = 0;
    if (!parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h))
        return false;
    if (w < 320 || h < 320 || w > 7680 || h > 7680)
        return false;
    // Stored only once both sides have passed, so a refused size leaves the caller's values alone.
    width = w;
    height = h;
    return true;
}

// Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". An empty value is accepted
// here; an empty key is not.
bool splitKeyValue(const std::string& text, std::string& key, std::string& value) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

// Fills out step by step, key first, so it is complete only when true is returned. An empty value
// fails for the two number kinds and is kept for strings.
bool parsePref(const std::string& flag, const std::string& text, PrefOverride::Kind kind,
               PrefOverride& out, std::string& error) {
    std::string value;
    if (!splitKeyValue(text, out.key, value)) {
        error = flag + " needs KEY=VALUE with a non-empty key, not '" + text + "'";
        return false;
    }
    out.kind = kind;
    switch (kind) {
        case PrefOverride::Kind::Int: {
            std::int32_t n = 0;
            if (!parseNumber(value, n)) {
                error = flag + " " + out.key + ": '" + value +
                        "' is not a whole number from -2147483648 to 2147483647";
                return false;
            }
            out.intValue = n;
            return true;
        }
        case PrefOverride::Kind::Float: {
            float f = 0;
            if (!parseNumber(value, f) || !std::isfinite(f)) {
                error = flag + " " + out.key + ": '" + value + "' is not a finite number";
                return false;
            }
            out.floatValue = f;
            return true;
        }
        // Taken as it stands, with no check on its content.
        case PrefOverride::Kind::String:
            out.stringValue = value;
            return true;
    }
    return false;
}

// "PORT" or "ADDRESS:PORT"; the address may be empty only where allowed.
bool parseEndpoint(const std::string& text, bool needAddress, std::string& address,
                   std::uint16_t& port) {
    // The last colon splits, so an address may contain colons itself: "::1:7000" gives "::1" and
    // 7000.
    const auto colon = text.rfind(':');
    std::string portText = text;
    address.clear();
    if (colon != std::string::npos) {
        address = text.substr(0, colon);
        portText = text.substr(colon + 1);
        // A colon with nothing before it is refused even where the address is optional; leaving
        // the address out means leaving out the colon too.
        if (address.empty())
            return false;
    }
    if (needAddress && address.empty())
        return false;
    // Read into a wider type than the port, so 70000 still parses and is then refused by the range
    // test. The port is written only on success, whereas address has already been overwritten by
    // then.
    std::uint32_t n = 0;
    if (!parseNumber(portText, n) || n == 0 || n > 65535)
        return false;
    port = static_cast<std::uint16_t>(n);
    return true;
}

}  // namespace

bool CommandLine::parse(const std::vector<std::string>& args, RunnerOptions& options,
                        std::string& error) {
    // The scene option alone cannot tell a default from a choice, so this remembers whether
    // --scene was given. The defaults chosen after the loop apply only when it was not.
    bool sceneGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves i past the value, so the loop does not read it as a flag. The next argument is
        // taken whatever it looks like, even with leading dashes, which lets negative numbers
        // through.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--autoplay") {
            options.autoplay = true;
        } else if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a bad flag further along still makes parse fail.
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--scene") {
            if (!value(text))
                return false;
            if (text.empty()) {
                error = "--scene needs a scene name";
                return false;
            }
            options.scene = text;
            sceneGiven = true;
        } else if (flag == "--seed") {
            if (!value(text))
                return false;
            // The unsigned type does the range check: a negative or larger number fails to parse.
            std::uint32_t seed = 0;
            if (!parseNumber(text, seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + text + "'";
                return false;
            }
            options.seed = seed;
        } else if (flag == "--fixed-dt") {
            if (!value(text))
                return false;
            double dt = 0;
            // Checked as a double before narrowing. Zero is refused because frames would then not
            // advance the time.
            if (!parseSeconds(text, dt) || dt <= 0 || dt > 1) {
                error = "--fixed-dt needs seconds above 0 and at most 1, not '" + text + "'";
                return false;
            }
            options.fixedDt = static_cast<float>(dt);
        } else if (flag == "--workers") {
            if (!value(text))
                return false;
            unsigned workers = 0;
            if (!parseNumber(text, workers) || workers < 1 || workers > 256) {
                error = "--workers needs a whole number from 1 to 256, not '" + text + "'";
                return false;
            }
            options.workers = workers;
        } else if (flag == "--max-seconds") {
            if (!value(text))
                return false;
            double seconds = 0;
            if (!parseSeconds(text, seconds) || seconds < 0) {
                error = "--max-seconds needs seconds, 0 or more, not '" + text + "'";
                return false;
            }
            options.maxSeconds = seconds;
        } else if (flag == "--prefs") {
            if (!value(text))
                return false;
            // An empty name is allowed, unlike for the file flags below, because it asks for
            // preferences in memory only.
            options.prefsPath = text;
        } else if (flag == "--pref-int" || flag == "--pref-float" || flag == "--pref-string") {
            if (!value(text))
                return false;
            const auto kind = flag == "--pref-int"     ? PrefOverride::Kind::Int
                              : flag == "--pref-float" ? PrefOverride::Kind::Float
                                                       : PrefOverride::Kind::String;
            PrefOverride pref;
            // Parsed into a local first, so a refused preference is never added. Accepted ones
            // keep their order, and a key given twice is in the list twice.
            if (!parsePref(flag, text, kind, pref, error))
                return false;
            options.prefs.push_back(std::move(pref));
        } else if (flag == "--script") {
            if (!value(options.scriptPath))
                return false;
            if (options.scriptPath.empty()) {
                error = "--script needs a file name";
                return false;
            }
        } else if (flag == "--trace") {
            if (!value(options.tracePath))
                return false;
            if (options.tracePath.empty()) {
                error = "--trace needs a file name";
                return false;
            }
        } else if (flag == "--assets") {
            if (!value(options.assetsDir))
                return false;
            if (options.assetsDir.empty()) {
                error = "--assets needs a folder";
                return false;
            }
        } else if (flag == "--screenshot") {
            if (!value(options.screenshotPath))
                return false;
            // An empty path must not get through: the checks after the loop read it as the flag
            // not having been given. The same holds for --assets and --layout.
            if (options.screenshotPath.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
        } else if (flag == "--at") {
            if (!value(text))
                return false;
            double seconds = 0;
            if (!parseSeconds(text, seconds) || seconds < 0) {
                error = "--at needs seconds, 0 or more, not '" + text + "'";
                return false;
            }
            // Stays unset without the flag, which is how the check after the loop tells that --at
            // was given, even as 0.
            options.screenshotAt = seconds;
        } else if (flag == "--layout") {
            if (!value(options.layoutPath))
                return false;
            if (options.layoutPath.empty()) {
                error = "--layout needs a file name";
                return false;
            }
        } else if (flag == "--window") {
            if (!value(text))
                return false;
            if (!parseSize(text, options.windowWidth, options.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT, each from 320 to 7680, not '" + text + "'";
                return false;
            }
        } else if (flag == "--host") {
            if (!value(text))
                return false;
            std::uint16_t port = 0;
            // Passing false lets a bare port through with an empty host address. hostPort is set
            // only after success, since its being set is what marks a hosted game.
            if (!parseEndpoint(text, false, options.hostAddress, port)) {
                error = "--host needs a port from 1 to 65535, or ADDRESS:PORT, not '" + text + "'";
                return false;
            }
            options.hostPort = port;
        } else if (flag == "--join") {
            if (!value(text))
                return false;
            // Passing true guarantees a non-empty joinHost on success, and the later checks use
            // that to recognise a joined game.
            if (!parseEndpoint(text, true, options.joinHost, options.joinPort)) {
                error = "--join needs HOST:PORT with a port from 1 to 65535, not '" + text + "'";
                return false;
            }
        } else if (flag == "--mission") {
            if (!value(text))
                return false;
            std::int32_t zone = 0;
            std::int32_t location = 0;
            // Checks only the form; the two numbers are dropped and the text is kept as the key.
            // Whether the location exists has to wait until the loop is over, as --assets may
            // still follow.
            if (!CampaignFile::ParseKey(text, zone, location)) {
                error = missionError(text);
                return false;
            }
            options.mission = text;
        } else if (flag == "--sdk-exit-answer") {
            if (!value(text))
                return false;
            options.sdkExitAnswer = text;
        } else {
            // A stray word that is not the value of a flag ends up here too.
            error = "unknown flag '" + flag + "'";
            return false;
        }
    }
    // The campaign is read from disk only when a mission was asked for, so other runs do not fail
    // here over a bad campaign file.
    if (options.mission) {
        // The campaign of the assets folder the game will run on, whichever flag named it.
        CampaignFile campaign;
        std::string problem;
        if (!CampaignFile::load(options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir,
                                campaign, problem)) {
            error = "--mission: " + problem;
            return false;
        }
        if (!campaign.find(*options.mission)) {
            error = missionError(*options.mission);
            return false;
        }
    }
    // An explicit --scene wins, wherever it stood among the arguments.
    if (options.mission && !sceneGiven)
        options.scene = CampaignSelection::kBattleScene;
    if (options.screenshotAt && options.screenshotPath.empty()) {
        error = "--at needs --screenshot FILE";
        return false;
    }
    if (options.hostPort && !options.joinHost.empty()) {
        error = "--host and --join exclude each other: a game is hosted or joined";
        return false;
    }
    // Has to come after the mission's scene choice: with both --mission and --host and no --scene,
    // the two-player battle replaces the castle scene.
    options.realTime = options.hostPort || !options.joinHost.empty();
    // A hosted or joined game starts in the two-player battle.
    if (options.realTime && !sceneGiven)
        options.scene = "Multiplayer";
    if (options.headless && !options.screenshotPath.empty()) {
        error = "--screenshot needs the window: leave out --headless";
        return false;
    }
    // Together with the check above, this also rules out --layout in a headless run, as a layout
    // needs a screenshot and a screenshot needs the window.
    if (!options.layoutPath.empty() && options.screenshotPath.empty()) {
        error = "--layout needs --screenshot FILE: it is written at the screenshot";
        return false;
    }
    // A width above 0 stands for --window having been given, which relies on the option starting
    // at 0 or below; parseSize stores nothing under 320.
    if (options.headless && options.windowWidth > 0) {
        error = "--window needs the window: leave out --headless";
        return false;
    }
    return true;
}

// The defaults and limits in this text are typed by hand, so a change to a flag in parse or to a
// default has to be repeated here.
std::string CommandLine::usage() {
    return "usage: siegeline [--headless] [options]\n"
           "  --version               print the version and the commit it was built from\n"
           "  --headless              run without a window, as fast as the machine allows\n"
           "  --scene NAME            first scene (default Splash)\n"
           "  --seed N                random seed (default: from the clock)\n"
           "  --fixed-dt S            seconds per frame (default 1/60)\n"
           "  --workers N             threads for navigation and animation (default: all cores)\n"
           "  --prefs FILE            preferences file ('' keeps them in memory only)\n"
           "  --pref-int KEY=V        store a preference before the first scene\n"
           "  --pref-float KEY=V      (the --pref-* flags may be repeated)\n"
           "  --pref-string KEY=V\n"
           "  --script FILE           JSON Lines of steps to run\n"
           "  --trace FILE            JSON Lines of what happened (default: standard output)\n"
           "  --max-seconds S         stop after S seconds of game time\n"
           "  --autoplay              place a formation and press Play each battle\n"
           "  --assets DIR            data folder\n"
           "  --sdk-exit-answer TEXT  the answer the publisher SDK gives to exit\n"
           "  --host [ADDRESS:]PORT   host a two-player game (headless: in real time)\n"
           "  --join HOST:PORT        join a two-player game (headless: in real time)\n"
           "  --mission Z_L           play that campaign location (first scene Castle unless\n"
           "                          --scene says otherwise)\n"
           "  --screenshot FILE       (window) save a PNG of the window, then exit\n"
           "  --at S                  (window) take it after S seconds of game time (default 0)\n"
           "  --layout FILE           (window) with the screenshot, the interface's widgets as "
           "JSON\n"
           "  --window WxH            (window) its size in pixels (default 1280x720)\n";
}

}  // namespace sl
