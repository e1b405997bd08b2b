#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// The quit flow: the back key asks the publisher SDK to confirm the exit; an answer that carries
// the status 200 logs the quit and ends the game. Sits on the object the SDK calls back,
// "GameController".
class GameQuitDialog : public Behaviour {
public:
    static constexpr const char* kTypeName = "GameQuitDialog";
    static void reflect(TypeBuilder<GameQuitDialog>& t) {
        t.field("_quitDialogActive", &GameQuitDialog::_quitDialogActive);
        t.op("exitCallback", &GameQuitDialog::exitCallback)
            .op("alertButtonClickedEvent", &GameQuitDialog::alertButtonClickedEvent)
            .op("alertCancelledEvent", &GameQuitDialog::alertCancelledEvent);
    }

    // The labels of a native two-button alert.
    static constexpr const char* OK = "Ok";
    static constexpr const char* CANCEL = "Cancel";
    static constexpr const char* kBackKey = "escape";
    static constexpr const char* kConfirmed = "200";

    bool _quitDialogActive = false;

    void exitCallback(const std::string& jsonStringData);

    void update() override;

private:
    void alertButtonClickedEvent(const std::string& positiveButton);
    void alertCancelledEvent();
};

}  // namespace sl
