/*
 * Turns one arm() call into a single trace entry, numbers and store flag written as text; while
 * failing, record() throws instead.
 */
#include "platform/ReviewPromptSdk.h"

namespace sl {

void ReviewPromptSdk::arm(int launchesUntilPrompt, int hoursUntilFirstPrompt,
                          int hoursBetweenPrompts, const std::string& title,
                          const std::string& message, bool amazonStore) {
    record("arm", {std::to_string(launchesUntilPrompt), std::to_string(hoursUntilFirstPrompt),
                   std::to_string(hoursBetweenPrompts), title, message, flag(amazonStore)});
}

}  // namespace sl
