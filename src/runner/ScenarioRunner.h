#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/ScriptedInput.h"
#include "runner/AutoplayHook.h"
#include "runner/RunnerOptions.h"
#include "runner/SnapshotBuilder.h"
#include "runner/TraceWriter.h"
#include "session/FrameDriver.h"
#include "session/FrameHooks.h"
#include "session/GameSession.h"

namespace sl {

class Script;
struct ScriptCommand;
class TraceHooks;
class World;

// A game session played by a script, with a trace and the autoplay bots on top: without a window
// on a fixed frame time, as fast as the machine allows, or in one when a window drives the frames.
// The run ends when the game quits, the script ends or the time given by --max-seconds runs out.
class ScenarioRunner : private FrameHooks {
public:
    // Exit statuses of the game.
    static constexpr int kExitOk = GameSession::kExitOk;
    static constexpr int kExitCannotStart = GameSession::kExitCannotStart;
    static constexpr int kExitBadInput = GameSession::kExitBadInput;
    static constexpr int kExitStepFailed = GameSession::kExitStepFailed;

    enum class End { NotRun, ScriptEnded, Quit, TimeUp, StepFailed, CannotStart, Stopped };

    // Makes the world (game types registered) but loads nothing yet: tests may register more
    // types first. Warnings and errors of the log go to err.
    ScenarioRunner(RunnerOptions options, TraceWriter& trace, std::ostream& err);
    ~ScenarioRunner() override;
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Opens the preferences, applies the --pref-* flags, loads the first scene and runs the
    // script; without one it runs until the game quits or the time is up. Returns the exit status.
    int run(const Script& script);

    World& world() { return session_.world(); }
    GameSession& session() { return session_; }
    ScriptedInput& input() { return input_; }
    void setSnapshotBuilder(SnapshotBuilder builder) { snapshots_ = std::move(builder); }
    void setAutoplay(std::unique_ptr<AutoplayHook> hook) { autoplay_ = std::move(hook); }
    // A window runs the frames from now on (not owned): they last as long as they really take,
    // and the game plays on after the script until it quits, the time is up or the driver stops.
    void setFrameDriver(FrameDriver* driver);

    End end() const { return end_; }
    // Unscaled seconds since the run began.
    double elapsed() const;

private:
    bool start();
    bool stopped() const { return end_ != End::NotRun; }
    // Ends the run if the game has quit or the time is up; true when it goes on.
    bool checkGoingOn();
    void frame() { session_.frame(); }
    // A nominal frame length for steps that count in frames (waits, swipes).
    double frameSeconds() const { return session_.frameSeconds(); }
    void beforeFrame(World& world) override;
    void beforeStep(World& world, double frameEnd) override;
    void afterStep(World& world) override;
    void runFrames(std::uint64_t count);
    void runUntil(double seconds);
    void runQueuedInput();
    bool runStep(const ScriptCommand& cmd);
    bool fail(const ScriptCommand& cmd, const std::string& what);
    bool conditionMet(const ScriptCommand& cmd) const;
    bool runUntilCondition(const ScriptCommand& cmd);
    static std::string describe(const ScriptCommand& cmd);
    std::optional<Vec2> tapTarget(const ScriptCommand& cmd, std::string& error);
    bool click(const ScriptCommand& cmd);

    RunnerOptions options_;
    TraceWriter& trace_;
    std::ostream& err_;
    GameSession session_;
    std::unique_ptr<TraceHooks> hooks_;
    std::unique_ptr<AutoplayHook> autoplay_;
    ScriptedInput input_;  // the player's hand: the input system reads it
    SnapshotBuilder snapshots_;
    std::string scriptSource_;
    double scriptClock_ = 0;  // where the waits so far lead, so rounding never adds up
    End end_ = End::NotRun;
    int logListener_ = 0;
};

}  // namespace sl
