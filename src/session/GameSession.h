#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "session/FrameDriver.h"
#include "session/FrameHooks.h"
#include "session/SessionOptions.h"
#include "session/SessionPlay.h"

namespace sl {

class World;

// One run of the game: a world with every game class registered, its preferences, the first
// scene (and a two-player game when asked for), and its frames. The window, the headless runner
// and a browser page each play one; the runner adds its script, trace and autoplay on top.
//
// frame() is one frame and returns at once, so a page's animation-frame callback can call it
// once per frame; play() is the loop for a program that owns its thread.
class GameSession : public SessionPlay {
public:
    // Exit statuses of the game.
    static constexpr int kExitOk = 0;
    static constexpr int kExitCannotStart = 1;  // the first scene did not load
    static constexpr int kExitBadInput = 2;     // bad flag or script (checked before the run)
    static constexpr int kExitStepFailed = 3;   // a step could not be carried out

    // Makes the world (game types registered) but loads nothing yet: tests may register more
    // types first. Warnings and errors of the log go to err.
    GameSession(SessionOptions options, std::ostream& err);
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    World& world() override { return *world_; }
    const World& world() const { return *world_; }
    const SessionOptions& options() const { return options_; }

    // Opens the preferences, applies the overrides and the mission, loads the first scene and
    // hosts or joins when asked. Where it cannot, `error` says why in one line.
    bool start(std::string& error);

    // The frames from now on come from the driver (not owned): they last as long as they really
    // take. Without one (null) a frame is options().fixedDt of game time.
    void setFrameDriver(FrameDriver* driver);
    FrameDriver* frameDriver() const { return driver_; }
    // Called around every frame (not owned; null for none).
    void setFrameHooks(FrameHooks* hooks) { hooks_ = hooks; }

    // One frame: the driver's time (or the fixed frame), the world's step, the driver's drawing
    // (or, in a networked run without one, a wait that keeps it to real time).
    void frame();
    bool quitRequested() const;
    // Whether the driver asked to stop.
    bool stopRequested() const { return driver_ && driver_->stopRequested(); }
    // Unscaled seconds since the run began.
    double elapsed() const;
    // The frame length that steps counting in frames go by.
    double frameSeconds() const;

    // Starts, then plays frames with the driver's times until the game quits or the driver stops.
    int play(FrameDriver& driver) override;

private:
    void keepToRealTime();
    bool startNetwork(std::string& error);

    SessionOptions options_;
    std::ostream& err_;
    std::unique_ptr<World> world_;
    FrameDriver* driver_ = nullptr;
    FrameHooks* hooks_ = nullptr;
    std::int64_t tickStartMs_ = 0;  // the millisecond tick at the start of a seeded headless run
    std::optional<std::chrono::steady_clock::time_point> wallStart_;  // paced runs
    int logListener_ = 0;
    std::mutex errMutex_;  // log lines may come from the platform's UI thread
};

}  // namespace sl
