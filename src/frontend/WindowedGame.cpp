/*
 * Runs a game session in a window. main() opens window, renderer and audio, then play() connects
 * sound, exit dialog and URL opening to the world and hands itself to the session as the frame
 * driver. beginFrame() polls events, routes them to the input mapper or the open dialog and
 * returns the time step; endFrame() builds scene, canvas and dialog into one reused frame record
 * and renders it. A rendered frame is presented one step later, tracked by _framePending, so
 * play() still has to show the last one. A quit request and a screenshot attempt both end the run
 * through _stop.
 */
#include "frontend/WindowedGame.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Application.h"
#include "engine/AudioSystem.h"
#include "engine/BuildInfo.h"
#include "engine/Cursor.h"
#include "engine/EventSystem.h"
#include "engine/InputSystem.h"
#include "engine/NavigationSystem.h"
#include "engine/World.h"
#include "frontend/KeyNames.h"
#include "frontend/LayoutReport.h"
#include "frontend/MixerAudioBackend.h"
#include "frontend/PngFile.h"
#include "frontend/Screenshot.h"
#include "platform/PlatformServices.h"
#include "session/GameSession.h"

#ifdef __EMSCRIPTEN__
#include "frontend/web/BrowserPage.h"
#endif

namespace sl::frontend {
namespace {

// Seconds on a clock that does not jump when the system time is changed; only the difference
// between two calls means anything.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr float kFirstFrame = 1.0f / 60.0f;

}  // namespace

// assetFolder() reads _options while _sprites is being initialised, which works because _options
// is declared first in the class.
WindowedGame::WindowedGame(const WindowedGameOptions& options, std::ostream& err)
    : _options(options),
      _err(err),
      _sprites(_renderer, assetFolder("ui")),
      _dialog(std::make_shared<ExitDialog>()) {
    // Thousands of units stay smooth only drawn whole, coarsely or as impostors when small.
    _scene.setDrawPath(DrawPath::Units);
}

WindowedGame::~WindowedGame() {
    if (_cursor != nullptr) {
        SDL_FreeCursor(_cursor);
    }
    // The sprite library was built on the renderer, so it is cleared first, and both let go before
    // _window.close() deletes the GL context.
    _sprites.clear();
    _renderer.shutdown();
    _audio.close();
    _window.close();
    SDL_Quit();  // also lets go of what SDL holds for the whole process (its D-Bus connection)
}

std::string WindowedGame::assetFolder(const std::string& name) const {
    // A data folder of scenes alone (a test's) still gets the bundled fonts and sounds.
    const std::string assets = _options.assetsDir.empty() ? defaultAssetsDir() : _options.assetsDir;
    const std::filesystem::path own = std::filesystem::path(assets) / name;
    std::error_code ec;
    // The error_code overload makes a folder that cannot be examined count as absent instead of
    // throwing. With "data" as the assets folder, "fonts" gives data/fonts if that is a directory
    // and the default fonts otherwise, while "ui" gives data/ui either way.
    if (std::filesystem::is_directory(own, ec) || name == "ui") {
        return own.string();
    }
    return (std::filesystem::path(defaultAssetsDir()) / name).string();
}

bool WindowedGame::open(std::string& error) {
    WindowOptions options;
    options.title = BuildInfo::line();
    // Both sizes must be positive to count; a width alone leaves the default of 1280 x 720.
    if (_options.width > 0 && _options.height > 0) {
        options.width = _options.width;
        options.height = _options.height;
    }
    if (!_window.open(options, error)) {
        return false;
    }
    // Comes after the window has opened, since that leaves its GL context current.
    if (!_renderer.init(assetFolder("fonts"), error)) {
        error = "cannot draw in the window: " + error;
        return false;
    }
    AudioOptions audio;
    audio.soundDirectory = assetFolder("sounds");
    audio.musicDirectory = SIEGELINE_MUSIC_DIR;
    if (_audio.open(audio)) {  // no sound device is no error: the game plays silently
        _audio.preloadAll();   // read now rather than in the middle of a battle
    } else {
        _err << "siegeline: no sound device; playing without sound\n";
    }
    _canvas.setSpriteLookup([this](const std::string& sprite) { return _sprites.texture(sprite); });
    _input.setWindowSize(_window.width(), _window.height());
    return true;
}

int WindowedGame::main(const WindowedGameOptions& options, SessionPlay& game, std::ostream& err) {
    // Lives on this stack frame, so the destructor releases whatever was opened on both ways out,
    // including a start that failed halfway.
    WindowedGame window(options, err);
    std::string error;
    if (!window.open(error)) {
        err << "siegeline: " << error << "; use --headless to play without a window\n";
        return GameSession::kExitCannotStart;
    }
    return window.play(game);
}

int WindowedGame::play(SessionPlay& game) {
    World& world = game.world();
    // Gives the world the real window size before the session starts, so that its first step does
    // not work with another one.
    updateScreen(world);
    auto backend = std::make_shared<MixerAudioBackend>(_audio);
    world.system<AudioSystem>().setBackend(backend);
    if (!_audio.available()) {
        world.log().info("window: no sound (" + _audio.status() + ")");
    }
    if (_options.exitDialog) {
        PlatformServices::of(world).setExitConfirmation(_dialog);
    }
#ifdef __EMSCRIPTEN__
    // Saves land in the page's memory first; each one is then copied to the browser's storage.
    world.prefs().setSaveHook([](Preferences::SaveStep step) {
        if (step == Preferences::SaveStep::DirSynced) {
            BrowserPage::persistSaves();
        }
        return true;
    });
#endif
    // The opener captures the world alone and nothing of this object, which is gone once main()
    // returns.
    world.system<Application>().setUrlOpener([&world](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) {
            world.log().warning("window: cannot open " + url + ": " + SDL_GetError());
        }
    });

    int status = game.play(*this);
    // endFrame() leaves its last frame rendered but not shown; without this the final picture
    // would never appear.
    if (_framePending) {
        _window.present();
        _framePending = false;
    }

    // The world may outlive this frame loop by a moment; nothing of the window may be used then.
    world.system<AudioSystem>().setBackend(nullptr);
    _audio.stopAll();
    if (const auto shown = _window.firstFrameAfterLaunch()) {
        char line[96];
        std::snprintf(line, sizeof line, "window: first frame shown %.3f s after launch", *shown);
        world.log().info(line);
    }
    if (_frameTimes.count() > 0) {
        char line[160];
        // Frame times are kept in seconds, so a median of 0.0167 is logged as 16.70 ms.
        std::snprintf(line, sizeof line,
                      "window: %zu frames, median %.2f ms, 95th percentile %.2f ms",
                      _frameTimes.count(), 1000.0 * _frameTimes.median(),
                      1000.0 * _frameTimes.quantile(0.95));
        world.log().info(line);
    }
    // A screenshot was asked for and none was taken: either the session ended normally before the
    // time came, or saving failed. Only a status of kExitOk is replaced, so a session's own
    // failure status survives.
    if (!_options.screenshotPath.empty() && !_screenshotTaken &&
        (status == GameSession::kExitOk || !_screenshotError.empty())) {
        if (_screenshotError.empty()) {
            _err << "siegeline: the game ended before the screenshot at "
                 << _options.screenshotAt.value_or(0.0) << " s\n";
        } else {
            _err << "siegeline: " << _screenshotError << '\n';
        }
        if (status == GameSession::kExitOk) {
            status = GameSession::kExitCannotStart;
        }
    }
    return status;
}

void WindowedGame::updateScreen(World& world) {
    Screen& screen = world.screen();
    // Never below 1, so a window that reports a size of 0 still gives the world and the input
    // mapper a 1 x 1 screen.
    screen.width = std::max(_window.width(), 1);
    screen.height = std::max(_window.height(), 1);
    const Viewport viewport = _window.viewport();
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(_window.sdlWindow());
    // Falls back when the display is unknown, the query fails or the answer is not positive;
    // written as !(dpi > 0) the test turns down NaN too. A pixel ratio of 2 then gives 192 dpi.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f)) {
        dpi = 96.0f * viewport.pixelRatio();
    }
    screen.dpi = dpi;
    _input.setWindowSize(screen.width, screen.height);
}

void WindowedGame::onEvent(World& world, const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          event.window.event == SDL_WINDOWEVENT_RESIZED)) {
        updateScreen(world);
    }
    // Tested before the dialog check, so F3 works while the dialog is open; with the dialog closed
    // the key still goes on to the game as well.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && event.key.repeat == 0) {
        _overlay.toggle();
    }
    InputSource& source = world.system<InputSystem>().source();
    if (!_dialog->isOpen()) {
        _input.handle(event, source);
        return;
    }
    // The dialog is modal: the game hears nothing until it is answered.
    const Viewport viewport = _window.viewport();
    switch (event.type) {
        case SDL_MOUSEMOTION:
            _dialog->hover(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                _dialog->click(static_cast<float>(event.button.x),
                               static_cast<float>(event.button.y), viewport);
            }
            break;
        case SDL_FINGERDOWN:
            // Finger positions arrive as fractions of the window, unlike mouse positions: 0.25
            // across a window 1280 wide becomes 320.
            _dialog->click(event.tfinger.x * viewport.windowWidth,
                           event.tfinger.y * viewport.windowHeight, viewport);
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0) {
                _dialog->key(KeyNames::of(event.key.keysym.sym));
            }
            break;
        default:
            break;
    }
}

float WindowedGame::beginFrame(World& world) {
#ifdef __EMSCRIPTEN__
    // The browser times the frames: the last one is shown while the page waits for the next.
    BrowserPage::waitForAnimationFrame();
#endif
    _window.pollEvents([&](const SDL_Event& event) { onEvent(world, event); });
    // The frame is not cut short: a time step is still returned, and the request is passed on
    // through stopRequested().
    if (_window.quitRequested()) {
        _stop = true;
    }
    // Full screen and some window managers change the size without an event of their own.
    if (world.screen().width != _window.width() || world.screen().height != _window.height()) {
        updateScreen(world);
    }
    const bool dialogOpen = _dialog->isOpen();
    // True only in the frame where the dialog goes from closed to open. From then on onEvent()
    // keeps key releases from the game, so a key held at that moment would otherwise stay down.
    if (dialogOpen && !_dialogWasOpen) {
        // Whatever was held when the question came up is let go, so nothing sticks.
        _input.releaseAll(world.system<InputSystem>().source());
    }
    _dialogWasOpen = dialogOpen;

    const double t = now();
    float dt = kFirstFrame;
    // The first call has no earlier time to measure from, so it returns 1/60 s and records
    // nothing; the statistics hold measured frames only.
    if (_started) {
        dt = static_cast<float>(std::max(t - _lastFrame, 0.0));
        _frameTimes.add(dt);
        _overlay.addFrame(t, dt);
    }
    _started = true;
    _lastFrame = t;
    return dt;
}

void WindowedGame::endFrame(World& world) {
    const Viewport viewport = _window.viewport();
    // The record is reused from frame to frame, so the old widgets have to go before canvas,
    // dialog and overlay add theirs, in that order.
    _frame.ui.clear();
    const std::vector<UiElement>& elements = world.system<EventSystem>().drawList(world);
    _scene.build(world, elements, _frame);
    _canvas.build(world, elements, viewport, _frame);
    _dialog->draw(viewport, _frame);
    if (_overlay.shown()) {
        // The scene's triangles as last drawn; the units are those that walk.
        const NavigationSystem* navigation = world.findSystem<NavigationSystem>();
        _overlay.draw(navigation ? navigation->agentCount() : 0, _renderer.stats().triangles,
                      _frame);
    }
    // The last frame was drawn by the driver's threads while this one was stepped and built; it
    // is shown now, and this one handed over to be drawn while the next is stepped.
    if (_framePending) {
        // Must come before render(): the swap shows whatever the back buffer holds, so the old
        // frame has to leave it before the new one is drawn.
        _window.present();
    }
    _renderer.render(_frame, viewport);
    updateCursor(world);
    // The small tolerance accepts a clock that lands just under the mark: for 2.0 s, 1.9999999999
    // is enough. Without a time the mark is 0, which the first frame meets. The check for an empty
    // error keeps a failed save from being tried again.
    if (!_options.screenshotPath.empty() && !_screenshotTaken && _screenshotError.empty() &&
        world.time().unscaledTime >= _options.screenshotAt.value_or(0.0) - 1e-9) {
        // Taken after render() and before the next swap, while this frame is still in the back
        // buffer.
        takeScreenshot(world);
    }
    _renderer.flush();
    _framePending = true;
}

void WindowedGame::takeScreenshot(World& world) {
    const Viewport viewport = _window.viewport();
    std::string error;
    // Uses the drawable size in pixels, which can be larger than the window size on a high-DPI
    // display.
    if (Screenshot::save(viewport.drawableWidth, viewport.drawableHeight, _options.screenshotPath,
                         error)) {
        _screenshotTaken = true;
        world.log().info("window: saved " + _options.screenshotPath);
        if (!_options.layoutPath.empty() &&
            !LayoutReport::save(world, world.system<EventSystem>().drawList(world),
                                _window.viewport(), _renderer.text(), _options.layoutPath, error)) {
            _screenshotError = error;
        }
    } else {
        _screenshotError = "cannot save the screenshot: " + error;
    }
    // Set after success and failure alike; play() later reports a failed save and turns it into an
    // exit status.
    _stop = true;
}

void WindowedGame::updateCursor(World& world) {
    const Cursor* cursor = world.findSystem<Cursor>();
    if (!cursor) {
        return;
    }
    // Visibility is applied every frame, but the image below is loaded again only when the change
    // counter has moved.
    SDL_ShowCursor(cursor->visible ? SDL_ENABLE : SDL_DISABLE);
    if (cursor->changes() == _cursorChanges) {
        return;
    }
    // Noted before loading, so an image that cannot be read is warned about once per change and
    // not once per frame.
    _cursorChanges = cursor->changes();
    SDL_Cursor* next = nullptr;
    if (!cursor->image().empty() && SpriteLibrary::safeName(cursor->image())) {
        RgbaImage image;
        std::string error;
        if (PngFile::read(_sprites.pathOf(cursor->image()), image, error)) {
            // The surface borrows the pixels of image instead of copying them, so image has to
            // outlive it. The row length is 4 bytes per pixel: 64 pixels make 256 bytes.
            SDL_Surface* surface =
                SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height,
                                                   32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
            if (surface != nullptr) {
                // Keeps the hot spot inside the image, as SDL requires: in one 32 pixels wide, an
                // x of 40 becomes 31.
                const int x = std::clamp(static_cast<int>(cursor->hotSpot().x), 0, image.width - 1);
                const int y =
                    std::clamp(static_cast<int>(cursor->hotSpot().y), 0, image.height - 1);
                next = SDL_CreateColorCursor(surface, x, y);
                SDL_FreeSurface(surface);
            }
        } else {
            world.log().warning("window: cursor image " + cursor->image() + ": " + error);
        }
    }
    // The new cursor is set before the old one is freed, so the one in use is never released.
    // Without a new one SDL's default is shown; it belongs to SDL, so _cursor becomes null and
    // does not hold it.
    SDL_SetCursor(next != nullptr ? next : SDL_GetDefaultCursor());
    if (_cursor != nullptr) {
        SDL_FreeCursor(_cursor);
    }
    _cursor = next;
}

}  // namespace sl::frontend
