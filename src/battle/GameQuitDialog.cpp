/*
 * Turns the back key into a platform exit request and handles the answers, which come in through
 * the operations registered by name, so no call to them appears here.
 */
#include "battle/GameQuitDialog.h"

#include "engine/Application.h"
#include "engine/InputSystem.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "platform/AnalyticsIntegration.h"
#include "platform/AndroidPlatformAPI.h"

namespace sl {

void GameQuitDialog::update() {
    const InputSystem* input = world().findSystem<InputSystem>();
    if (input && input->getKeyDown(kBackKey))
        AndroidPlatformAPI::exit();
}

void GameQuitDialog::exitCallback(const std::string& jsonStringData) {
    // The SDK's answer is only searched for the status; its text is never parsed or shown.
    if (jsonStringData.find(kConfirmed) == std::string::npos)
        return;
    // The event is logged before quitting, while the level number can still be read from the
    // model.
    AnalyticsIntegration::LogEvent(
        AndroidPlatformAPI::levelEventInfo("QuitLevel", GameModel::Level()));
    Application::quit(world());
}

void GameQuitDialog::alertButtonClickedEvent(const std::string& positiveButton) {
    // The test is for CANCEL, so another label, even an empty one, quits.
    if (positiveButton != CANCEL)
        Application::quit(world());
    else
        _quitDialogActive = false;
}

void GameQuitDialog::alertCancelledEvent() {
    _quitDialogActive = false;
}

}  // namespace sl
