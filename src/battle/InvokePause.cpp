#include "battle/InvokePause.h"

#include "engine/Application.h"

namespace sl {

void InvokePause::start() {
    if (Application::isEditor())
        invoke("Pause", _timeDelay);
}

void InvokePause::Pause() {
    // Only the editor's player can be paused from here, and the game never runs inside one.
}

}  // namespace sl
