/*
 * Opens one SDL window with an OpenGL context, hands its events to the caller and shows finished
 * frames at a limited pace. open() starts the video subsystem, then creates window and context,
 * then sets the swap interval and reads the sizes; close() releases these in reverse order and is
 * also the way out when a later stage of open() fails. pollEvents() acts on quit, resize and F11
 * before it passes an event on, so a handler already finds the new sizes. Those sizes are cached
 * by updateSizes() and read through viewport() and the getters.
 */
#include "frontend/Window.h"

#include <SDL.h>

#include "frontend/GlApi.h"
#include "frontend/LaunchClock.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace sl::frontend {
namespace {

#ifdef __EMSCRIPTEN__
constexpr const char* kContextName = "WebGL 2";
#else
constexpr const char* kContextName = "OpenGL 3.3 core";
#endif

// SDL reads these attributes when a window and its context are created, so this has to run before
// SDL_CreateWindow, and again for each new sample count.
void requestContext(int samples) {
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A count of 0 or 1 means no multisampling and sets both values to 0; a count of 4 sets them
    // to 1 and 4.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
}

// A rasteriser on the CPU pays for every sample of every pixel; smooth edges are not worth that.
bool softwareRenderer() {
    // Needs a current context, which SDL_GL_CreateContext leaves behind. A null name becomes an
    // empty string, matches nothing and counts as hardware.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view r = name != nullptr ? name : "";
    return r.find("llvmpipe") != std::string_view::npos ||
           r.find("softpipe") != std::string_view::npos ||
           r.find("SwiftShader") != std::string_view::npos;
}

bool hasEnv(const char* name) {
#ifdef __EMSCRIPTEN__
    // The page's canvas is the display.
    if (std::string_view(name) == "DISPLAY") {
        return true;
    }
#endif
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value != nullptr && *value != '\0';
}

// SDL quietly falls back to drivers that draw nowhere; a window nobody sees is no use unless asked
// for.
bool drawsNowhere(const char* driver) {
    const std::string_view d = driver != nullptr ? driver : "";
    return d == "offscreen" || d == "dummy" || d == "evdev";
}

}  // namespace

Window::~Window() {
    close();
}

bool Window::open(const WindowOptions& options, std::string& error) {
    close();
    _quit = false;
    // A driver named in the options or in SDL_VIDEODRIVER skips both display checks below, so one
    // that draws nowhere can still be chosen on purpose.
    const bool explicitDriver = !options.videoDriver.empty() || hasEnv("SDL_VIDEODRIVER");
    if (!options.videoDriver.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    }
    if (!explicitDriver && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY")) {
        error =
            "cannot open a window: no display available (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: no display available (") + SDL_GetError() + ")";
        return false;
    }
    // Set only once the subsystem has started, so that close() never quits one that this window
    // did not start.
    _videoStarted = true;
    if (!explicitDriver && drawsNowhere(SDL_GetCurrentVideoDriver())) {
        error = "cannot open a window: no display available (SDL found only the " +
                std::string(SDL_GetCurrentVideoDriver()) + " driver)";
        close();
        return false;
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= options.highDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    flags |= options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    // A request for 10 x 20000 opens as 64 x 16384.
    const int width = std::clamp(options.width, 64, 16384);
    const int height = std::clamp(options.height, 64, 16384);

    // Multisampling is a nicety: try it first, then settle for a plain framebuffer.
    for (const int samples : {std::clamp(options.msaaSamples, 0, 16), 0}) {
        requestContext(samples);
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (_window != nullptr) {
            _context = SDL_GL_CreateContext(_window);
            // The renderer's name can be asked only once a context exists, so a multisampled one
            // on a software renderer is made and thrown away again. The next pass has 0 samples,
            // skips this test and keeps what it gets.
            if (_context != nullptr && samples > 0 && softwareRenderer()) {
                SDL_GL_DeleteContext(_context);
                _context = nullptr;
            } else if (_context != nullptr) {
                break;
            }
            SDL_DestroyWindow(_window);
            _window = nullptr;
        }
        if (samples == 0) {
            break;
        }
    }
    // Only the break on success leaves _window set, so null here covers a failed context as well
    // as a failed window.
    if (_window == nullptr) {
        error = std::string("cannot open a window with ") + kContextName + ": " + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    // An interval of -1 asks for adaptive vsync, where a late frame is swapped at once; a nonzero
    // result means it is not supported.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);  // no adaptive vsync here
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    _fullscreen = options.fullscreen;
    _limiter.setMaxFps(options.maxFps);
    updateSizes();
    return true;
}

void Window::close() {
    // The context goes before its window and the video subsystem last. Each handle is cleared once
    // released, so a second call, such as the destructor's after an explicit close(), releases
    // nothing twice.
    if (_context != nullptr) {
        SDL_GL_DeleteContext(_context);
        _context = nullptr;
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }
    if (_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        _videoStarted = false;
    }
    _width = _height = _drawableWidth = _drawableHeight = 0;
}

bool Window::pollEvents(const EventHandler& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                // Quitting does not cut the loop short: events queued behind it still reach the
                // handler before false is returned.
                _quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED) {
                    updateSizes();
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    _quit = true;
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
                    toggleFullscreen();
                }
                break;
            default:
                break;
        }
        if (handler) {
            handler(event);
        }
    }
    return !_quit;
}

void Window::present() {
    if (_window == nullptr) {
        return;
    }
    SDL_GL_SwapWindow(_window);
    if (!_presented) {
        _presented = true;
        _firstFrameAfterLaunch = LaunchClock::secondsSinceLaunch();
    }
#ifndef __EMSCRIPTEN__
    // In a page the browser's animation frames set the pace; a sleep would only block it.
    const auto wait = _limiter.delayAfterFrame(FrameLimiter::Clock::now());
    if (wait > FrameLimiter::Clock::duration::zero()) {
        std::this_thread::sleep_for(wait);
    }
#endif
}

void Window::setFullscreen(bool fullscreen) {
    if (_window == nullptr || fullscreen == _fullscreen) {
        return;
    }
    // The flag follows only a change that SDL accepted, so after a refusal toggleFullscreen()
    // tries the same switch again.
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        _fullscreen = fullscreen;
    }
    updateSizes();
}

Viewport Window::viewport() const {
    return {_drawableWidth, _drawableHeight, static_cast<float>(_width),
            static_cast<float>(_height)};
}

void Window::updateSizes() {
    if (_window == nullptr) {
        return;
    }
    SDL_GetWindowSize(_window, &_width, &_height);
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
}

}  // namespace sl::frontend
