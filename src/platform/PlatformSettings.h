#pragma once

#include <string>
#include <string_view>

#include "engine/FieldCodec.h"

namespace sl {

class Log;

// Values of the platform services that are data, not code: the analytics key and the outside
// pages the buttons open. Read from assets/platform/settings.json at start.
class PlatformSettings {
public:
    static constexpr const char* kFile = "platform/settings.json";
    // Overrides the file's key, so that release builds need not keep it in the data.
    static constexpr const char* kAppKeyEnvironment = "SIEGELINE_TALKINGDATA_APP_KEY";

    std::string talkingDataAppKey;  // secret: never logged
    std::string cravenholtStoreUrl;
    std::string privacyPolicyUrl;  // the game maker's own
    std::string googlePrivacyPolicyUrl;
    std::string chartboostPrivacyPolicyUrl;
    std::string vunglePrivacyPolicyUrl;
    std::string applovinPrivacyPolicyUrl;
    std::string flurryOptOutUrl;
    std::string orvanAdsPrivacyPolicyUrl;

    static void reflect(RecordBuilder<PlatformSettings>& r) {
        r.field("talkingDataAppKey", &PlatformSettings::talkingDataAppKey)
            .field("cravenholtStoreUrl", &PlatformSettings::cravenholtStoreUrl)
            .field("privacyPolicyUrl", &PlatformSettings::privacyPolicyUrl)
            .field("googlePrivacyPolicyUrl", &PlatformSettings::googlePrivacyPolicyUrl)
            .field("chartboostPrivacyPolicyUrl", &PlatformSettings::chartboostPrivacyPolicyUrl)
            .field("vunglePrivacyPolicyUrl", &PlatformSettings::vunglePrivacyPolicyUrl)
            .field("applovinPrivacyPolicyUrl", &PlatformSettings::applovinPrivacyPolicyUrl)
            .field("flurryOptOutUrl", &PlatformSettings::flurryOptOutUrl)
            .field("orvanAdsPrivacyPolicyUrl", &PlatformSettings::orvanAdsPrivacyPolicyUrl);
    }

    // Reads the file. A missing or malformed file, an unknown key or a bad value is an error in
    // the log naming the file and the place; what could not be read stays empty. False on any
    // error.
    static bool load(const std::string& path, Log& log, PlatformSettings& out);

    // 32 upper-case hexadecimal digits.
    static bool isValidAppKey(std::string_view key);
    // An absolute http or https address.
    static bool isValidUrl(std::string_view url);
};

}  // namespace sl
