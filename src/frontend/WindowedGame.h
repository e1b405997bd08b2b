#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/AudioOutput.h"
#include "frontend/CanvasRenderer.h"
#include "frontend/ExitDialog.h"
#include "frontend/FrameOverlay.h"
#include "frontend/FrameTimes.h"
#include "frontend/InputMapper.h"
#include "frontend/RenderFrame.h"
#include "frontend/Renderer.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SpriteLibrary.h"
#include "frontend/Window.h"
#include "runner/FrameDriver.h"
#include "runner/RunnerOptions.h"

union SDL_Event;
struct SDL_Cursor;

namespace sl {
class ScenarioRunner;
class Script;
}  // namespace sl

namespace sl::frontend {

// The game in its desktop window: the headless runner's world, scene flow and script, with the
// frames timed for real, the devices read through SDL, the scene and its widgets drawn, the
// voices played through SDL_mixer and the publisher SDK's exit question asked in a dialog.
// --screenshot FILE --at S saves the window after S seconds of game time and ends the run.
class WindowedGame : public FrameDriver {
public:
    // Exit statuses as the headless game's; a window that cannot open is 1.
    static int main(const RunnerOptions& options, std::ostream& out, std::ostream& err);

    float beginFrame(World& world) override;
    void endFrame(World& world) override;
    bool stopRequested() const override { return _stop; }

private:
    WindowedGame(const RunnerOptions& options, std::ostream& err);
    ~WindowedGame() override;

    bool open(std::string& error);
    int play(ScenarioRunner& runner, const Script& script);
    void onEvent(World& world, const SDL_Event& event);
    void updateScreen(World& world);
    void updateCursor(World& world);
    void takeScreenshot(World& world);
    std::string assetFolder(const std::string& name) const;

    RunnerOptions _options;
    std::ostream& _err;
    Window _window;
    Renderer _renderer;
    AudioOutput _audio;
    SpriteLibrary _sprites;
    SceneRenderer _scene;
    CanvasRenderer _canvas;
    InputMapper _input;
    std::shared_ptr<ExitDialog> _dialog;
    RenderFrame _frame;
    FrameTimes _frameTimes;
    FrameOverlay _overlay;  // F3

    bool _stop = false;
    bool _dialogWasOpen = false;
    bool _started = false;
    bool _framePending = false;  // drawn, not shown yet
    double _lastFrame = 0.0;
    bool _screenshotTaken = false;
    std::string _screenshotError;
    std::uint64_t _cursorChanges = 0;
    SDL_Cursor* _cursor = nullptr;
};

}  // namespace sl::frontend
