/*
 * Publishes a notice window, hides it at set-up and toggles it on show and OK; window and label
 * are checked separately, so either may be missing.
 */
#include "battle/NotificationWindow.h"

#include "engine/GameObject.h"

namespace sl {

void NotificationWindow::Start() {
    Instance = this;
    if (GameObject* window = _window.get())
        window->setActive(false);
}

void NotificationWindow::ShowNotification(const std::string& text) {
    if (GameObject* window = _window.get())
        window->setActive(true);
    if (Text* label = _notificationText.get())
        label->setText(text);
}

void NotificationWindow::OnButtonOk() {
    if (GameObject* window = _window.get())
        window->setActive(false);
}

}  // namespace sl
