#pragma once

#include <string>

#include "platform/ServiceStandIn.h"

namespace sl {

// Desktop stand-in of the review-prompt plugin. It only records how it was armed: the plugin
// itself counts launches and hours and decides when to ask.
class ReviewPromptSdk : public ServiceStandIn {
public:
    explicit ReviewPromptSdk(PlatformTrace& trace) : ServiceStandIn("ReviewPrompt", trace) {}

    void arm(int launchesUntilPrompt, int hoursUntilFirstPrompt, int hoursBetweenPrompts,
             const std::string& title, const std::string& message, bool amazonStore);
};

}  // namespace sl
