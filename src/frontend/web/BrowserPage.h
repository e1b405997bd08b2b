#pragma once

namespace sl::frontend {

// What the game asks of the web page it runs in (web/page.js holds the other half).
class BrowserPage {
public:
    // Hands the main thread back to the browser until its next animation frame: the page stays
    // responsive, and what was drawn is shown.
    static void waitForAnimationFrame();
    // Copies the save folder to the browser's persistent storage soon (a save has just landed).
    static void persistSaves();
    // The game is over with this exit status: the page shows why, or leaves for its start page.
    static void finished(int status);
};

}  // namespace sl::frontend
