/*
 * Shows and closes a modal notice by switching a window object and the world's time scale
 * together, after start has published the component and hidden the window.
 */
#include "battle/NotificationUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace sl {

void NotificationUI::start() {
    Instance = this;
    if (GameObject* window = _window.get())
        window->setActive(false);
}

bool NotificationUI::IsUIActive() const {
    const GameObject* window = _window.get();
    return window && window->activeSelf();
}

void NotificationUI::ShowNotification(const std::string& text) {
    if (Text* label = _text.get())
        label->setText(text);
    world().time().timeScale = 0;
    if (GameObject* window = _window.get())
        window->setActive(true);
}

void NotificationUI::OnButtonOk() {
    // Sets normal speed outright; the scale in force before the notice is not remembered.
    world().time().timeScale = 1;
    if (GameObject* window = _window.get())
        window->setActive(false);
    LastNotificationTime = static_cast<float>(world().time().timeSinceLevelLoad);
}

}  // namespace sl
