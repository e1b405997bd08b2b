#pragma once

#include <string>

namespace sl {

// The one way other parts of the game show a one-button notice in the battle scene's notice
// window. Only the main text is shown; the title goes to the log.
class NotificationIntegration {
public:
    NotificationIntegration() = delete;

    static void ShowNotification(const std::string& title, const std::string& mainText,
                                 const std::string& buttonText);
};

}  // namespace sl
