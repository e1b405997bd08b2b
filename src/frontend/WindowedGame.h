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
#include "frontend/WindowedGameOptions.h"
#include "session/FrameDriver.h"
#include "session/SessionPlay.h"

union SDL_Event;
struct SDL_Cursor;

namespace sl::frontend {

// The game in its desktop window: a game session (or, where the app hands one in, the runner's
// script on top of it) with the frames timed for real, the devices read through SDL, the scene
// and its widgets drawn, the voices played through SDL_mixer and the publisher SDK's exit
// question asked in a dialog. --screenshot FILE --at S saves the window after S seconds of game
// time and ends the run.
class WindowedGame : public FrameDriver {
public:
    // Opens the window and plays the game in it. Exit statuses as the headless game's; a window
    // that cannot open is 1.
    static int main(const WindowedGameOptions& options, SessionPlay& game, std::ostream& err);

    float beginFrame(World& world) override;
    void endFrame(World& world) override;
    bool stopRequested() const override { return _stop; }

private:
    WindowedGame(const WindowedGameOptions& options, std::ostream& err);
    ~WindowedGame() override;

    bool open(std::string& error);
    int play(SessionPlay& game);
    void onEvent(World& world, const SDL_Event& event);
    void updateScreen(World& world);
    void updateCursor(World& world);
    void takeScreenshot(World& world);
    std::string assetFolder(const std::string& name) const;

    WindowedGameOptions _options;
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
