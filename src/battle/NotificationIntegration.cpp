/*
 * Logs a notice's title and text, then forwards the text to the NotificationUI published as
 * Instance.
 */
#include "battle/NotificationIntegration.h"

#include "battle/NotificationUI.h"
#include "engine/World.h"

namespace sl {

void NotificationIntegration::ShowNotification(const std::string& title,
                                               const std::string& mainText,
                                               const std::string& buttonText) {
    (void)buttonText;  // the window has its own OK label
    World* world = World::current();
    if (world)
        world->log().info("SHOW NOTIFICATION " + title + " |" + mainText);
    // NotificationUI::start fills Instance, so a notice sent before that is reported as an error
    // and dropped.
    NotificationUI* window = NotificationUI::Instance.get();
    if (!window) {
        if (world)
            world->log().error("NotificationIntegration: the scene has no notice window");
        return;
    }
    window->ShowNotification(mainText);
}

}  // namespace sl
