#pragma once

#include "session/SessionPlay.h"

namespace sl {

class ScenarioRunner;
class Script;

// The runner's script, trace and autoplay played in a window: the window's frames drive it.
class ScriptedPlay : public SessionPlay {
public:
    ScriptedPlay(ScenarioRunner& runner, const Script& script) : runner_(runner), script_(script) {}
    World& world() override;
    int play(FrameDriver& driver) override;

private:
    ScenarioRunner& runner_;
    const Script& script_;
};

}  // namespace sl
