#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// A second notice window with a rich-text label. Unlike NotificationUI it leaves time running.
class NotificationWindow : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<NotificationWindow> Instance;
    };
    static constexpr const char* kTypeName = "NotificationWindow";
    static void reflect(TypeBuilder<NotificationWindow>& t) {
        t.field("_notificationText", &NotificationWindow::_notificationText)
            .field("_window", &NotificationWindow::_window);
        t.op("ShowNotification", &NotificationWindow::ShowNotification)
            .op("OnButtonOk", &NotificationWindow::OnButtonOk)
            .op("Start", &NotificationWindow::Start);
    }

    static constexpr auto Instance = worldValue<&State::Instance>;

    Ref<Text> _notificationText;
    ObjectRef _window;

    // The set-up: publishes the window and hides it.
    void Start();
    void ShowNotification(const std::string& text);
    void OnButtonOk();

    void awake() override { Start(); }
};

}  // namespace sl
