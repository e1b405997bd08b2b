#pragma once

#include <string>

#include "engine/Component.h"

namespace sl {

// Starts the TalkingData analytics service once per run and sends every analytics event both to
// TalkingData and to the publisher SDK.
class AnalyticsIntegration : public Behaviour {
public:
    static constexpr const char* kTypeName = "AnalyticsIntegration";
    static constexpr const char* CHANNEL = "TalkingData";

    // Starts the service once per run; a failed start is not retried.
    static void Init();
    // Swallows every failure; a failure at TalkingData skips the publisher SDK.
    static void LogEvent(const std::string& eventName);
};

}  // namespace sl
