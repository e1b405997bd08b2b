#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "engine/WorldValue.h"

namespace sl {

// The battle scene's modal notice: showing it stops game time until OK is pressed; while it is
// open, taps on the battlefield are ignored.
class NotificationUI : public Behaviour {
public:
    // Its statics, kept per world (World::state) at their values of program start.
    struct State {
        Ref<NotificationUI> Instance;
        float LastNotificationTime = 0;  // seconds into the scene when the last notice closed
    };
    static constexpr const char* kTypeName = "NotificationUI";
    static void reflect(TypeBuilder<NotificationUI>& t) {
        t.field("_window", &NotificationUI::_window).field("_text", &NotificationUI::_text);
        t.op("ShowNotification", &NotificationUI::ShowNotification)
            .op("OnButtonOk", &NotificationUI::OnButtonOk);
    }

    static constexpr auto Instance = worldValue<&State::Instance>;
    static constexpr auto LastNotificationTime = worldValue<&State::LastNotificationTime>;

    ObjectRef _window;
    Ref<Text> _text;

    bool IsUIActive() const;
    void ShowNotification(const std::string& text);
    void OnButtonOk();

    void start() override;
};

}  // namespace sl
