/*
 * Hands a window's frame driver to the runner.
 */
#include "runner/ScriptedPlay.h"

#include "runner/ScenarioRunner.h"

namespace sl {

World& ScriptedPlay::world() {
    return runner_.world();
}

int ScriptedPlay::play(FrameDriver& driver) {
    // Set first, because run returns only when play has ended.
    runner_.setFrameDriver(&driver);
    return runner_.run(script_);
}

}  // namespace sl
