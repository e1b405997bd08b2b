#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frontend/FrameLimiter.h"
#include "frontend/RenderFrame.h"

struct SDL_Window;
union SDL_Event;

namespace sl::frontend {

struct WindowOptions {
    std::string title = "Siegeline";
    int width = 1280;  // logical pixels
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool highDpi = true;
    bool vsync = true;
    int maxFps = 144;     // cap on top of vsync, 0 for none
    int msaaSamples = 4;  // falls back to none when the driver refuses
    bool hidden = false;
    // Empty picks a real display and fails without one; "offscreen" draws with no display at all.
    std::string videoDriver;
};

// The desktop window with its OpenGL 3.3 core context. Failing to open (no display, no GL)
// returns false with a message and leaves nothing behind.
class Window {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const WindowOptions& options, std::string& error);
    void close();
    bool isOpen() const { return _window != nullptr; }

    // Handles quit, resizes and F11 itself and passes every event on. Returns false once the
    // user has asked to quit.
    bool pollEvents(const EventHandler& handler = {});
    bool quitRequested() const { return _quit; }
    void requestQuit() { _quit = true; }

    // Shows the frame, then waits if it came sooner than the frame cap allows.
    void present();
    // Seconds from the launch of the program to the first frame shown, once there was one.
    std::optional<double> firstFrameAfterLaunch() const { return _firstFrameAfterLaunch; }

    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!_fullscreen); }
    bool fullscreen() const { return _fullscreen; }

    int width() const { return _width; }
    int height() const { return _height; }
    int drawableWidth() const { return _drawableWidth; }
    int drawableHeight() const { return _drawableHeight; }
    Viewport viewport() const;

    SDL_Window* sdlWindow() const { return _window; }

private:
    void updateSizes();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _videoStarted = false;
    bool _quit = false;
    bool _fullscreen = false;
    int _width = 0;
    int _height = 0;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    FrameLimiter _limiter;
    bool _presented = false;
    std::optional<double> _firstFrameAfterLaunch;
};

}  // namespace sl::frontend
