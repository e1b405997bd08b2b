/*
 * Loads the settings in two stages. The JSON is parsed and decoded into a scratch object that
 * replaces the output only when both steps succeed; then the key from the environment is laid over
 * it, and the key and the addresses are checked one by one. A bad value is logged and blanked
 * without touching the others, so the caller can go on with the output even when the result is
 * false.
 */
#include "platform/PlatformSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"

namespace sl {

bool PlatformSettings::load(const std::string& path, Log& log, PlatformSettings& out) {
    out = PlatformSettings();
    bool ok = true;
    std::ifstream in(path);
    if (!in) {
        log.error(path + ": cannot read the platform settings");
        ok = false;
    } else {
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json j;
        std::string problem;
        LoadContext ctx;
        ctx.file = path;
        PlatformSettings read;
        if (!JsonReader::parse(text.str(), j, problem)) {
            log.error(path + ": " + problem);
            ok = false;
        } else if (!FieldCodec<PlatformSettings>::read(j, read, ctx)) {
            log.error(ctx.error);
            ok = false;
        } else {
            // Only a complete decode gets here. A file that fails halfway leaves the fields empty,
            // not half filled.
            out = std::move(read);
        }
    }

    // This runs even after a failed read, so the environment can supply a key when there is no
    // file. A variable that is set but empty leaves the file's key in place.
    if (const char* key = std::getenv(kAppKeyEnvironment); key && *key)
        out.talkingDataAppKey = key;
    if (!out.talkingDataAppKey.empty() && !isValidAppKey(out.talkingDataAppKey)) {
        // The value itself is secret: name only the place.
        log.error(path + ": /talkingDataAppKey: expected 32 upper-case hexadecimal digits");
        out.talkingDataAppKey.clear();
        ok = false;
    }
    // Pointers into the output let one loop both check an address and blank it.
    std::string* urls[] = {&out.cravenholtStoreUrl,     &out.privacyPolicyUrl,
                           &out.googlePrivacyPolicyUrl, &out.chartboostPrivacyPolicyUrl,
                           &out.vunglePrivacyPolicyUrl, &out.applovinPrivacyPolicyUrl,
                           &out.flurryOptOutUrl,        &out.orvanAdsPrivacyPolicyUrl};
    for (std::string* url : urls) {
        if (!url->empty() && !isValidUrl(*url)) {
            log.error(path + ": \"" + *url + "\" is not an http or https address");
            url->clear();
            ok = false;
        }
    }
    return ok;
}

bool PlatformSettings::isValidAppKey(std::string_view key) {
    if (key.size() != 32)
        return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

bool PlatformSettings::isValidUrl(std::string_view url) {
    for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
        // The address must be longer than its scheme, so a bare scheme fails, and the match is
        // case-sensitive.
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
            for (char c : url) {
                // The cast matters where char is signed: bytes from 0x80 up would be negative
                // there and be refused as control characters.
                if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\x7f')
                    return false;
            }
            return true;
        }
    }
    return false;
}

}  // namespace sl
