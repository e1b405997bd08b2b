/*
 * Connects the game to its web page through optional hooks on Module, skipping those the page has
 * not defined, and turns the browser's back gesture into an Escape press and release in SDL's
 * event queue.
 */
#include "frontend/web/BrowserPage.h"

#include <SDL.h>
#include <emscripten.h>

namespace sl::frontend {
namespace {

// Being asynchronous, this suspends the game until the promise resolves, so the browser can paint
// meanwhile. One hook runs before the wait, the other after it.
EM_ASYNC_JS(void, siegeline_wait_animation_frame, (), {
    if (Module.siegelineFrameBuilt)
        Module.siegelineFrameBuilt();
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
    if (Module.siegelineFrame)
        Module.siegelineFrame();
});

EM_JS(void, siegeline_persist_saves, (), {
    if (Module.siegelinePersistSaves)
        Module.siegelinePersistSaves();
});

EM_JS(void, siegeline_finished, (int status), {
    if (Module.siegelineExited)
        Module.siegelineExited(status);
});

void pushKey(Uint32 type) {
    // Zeroed, so repeat is 0 and the key counts as freshly pressed.
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&event);
}

}  // namespace

void BrowserPage::waitForAnimationFrame() {
    siegeline_wait_animation_frame();
}

void BrowserPage::persistSaves() {
    siegeline_persist_saves();
}

void BrowserPage::finished(int status) {
    siegeline_finished(status);
}

}  // namespace sl::frontend

// The browser's back gesture: the game hears the phone's back key, which Escape stands for.
extern "C" EMSCRIPTEN_KEEPALIVE void siegeline_back() {
    sl::frontend::pushKey(SDL_KEYDOWN);
    sl::frontend::pushKey(SDL_KEYUP);
}
