#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "engine/ScriptedInput.h"
#include "runner/AutoplayHook.h"
#include "runner/FrameDriver.h"
#include "runner/RunnerOptions.h"
#include "runner/SnapshotBuilder.h"
#include "runner/TraceWriter.h"

namespace sl {

class Script;
struct ScriptCommand;
class TraceHooks;
class World;

// Runs the game without a window on a fixed frame time, as fast as the machine allows, following
// a script and writing a trace. The run ends when the game quits, the script ends or the time
// given by --max-seconds runs out.
class ScenarioRunner {
public:
    // Exit statuses of the headless game.
    static constexpr int kExitOk = 0;
    static constexpr int kExitCannotStart = 1;  // the first scene did not load
    static constexpr int kExitBadInput = 2;     // bad flag or script (checked before the run)
    static constexpr int kExitStepFailed = 3;   // a step could not be carried out

    enum class End { NotRun, ScriptEnded, Quit, TimeUp, StepFailed, CannotStart, Stopped };

    // Makes the world (game types registered) but loads nothing yet: tests may register more
    // types first. Warnings and errors of the log go to err.
    ScenarioRunner(RunnerOptions options, TraceWriter& trace, std::ostream& err);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Opens the preferences, applies the --pref-* flags, loads the first scene and runs the
    // script; without one it runs until the game quits or the time is up. Returns the exit status.
    int run(const Script& script);

    World& world() { return *world_; }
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
    // Hosts or joins a two-player game when the command line says so.
    bool startNetwork();
    bool stopped() const { return end_ != End::NotRun; }
    // Ends the run if the game has quit or the time is up; true when it goes on.
    bool checkGoingOn();
    void frame();
    // A nominal frame length for steps that count in frames (waits, swipes).
    double frameSeconds() const;
    void runFrames(std::uint64_t count);
    void runUntil(double seconds);
    void runQueuedInput();
    bool runStep(const ScriptCommand& cmd);
    bool fail(const ScriptCommand& cmd, const std::string& what);
    bool conditionMet(const ScriptCommand& cmd) const;
    bool runUntilCondition(const ScriptCommand& cmd);
    static std::string describe(const ScriptCommand& cmd);
    void keepToRealTime();
    std::optional<Vec2> tapTarget(const ScriptCommand& cmd, std::string& error);
    bool click(const ScriptCommand& cmd);

    RunnerOptions options_;
    TraceWriter& trace_;
    std::ostream& err_;
    std::unique_ptr<World> world_;
    std::unique_ptr<TraceHooks> hooks_;
    std::unique_ptr<AutoplayHook> autoplay_;
    FrameDriver* driver_ = nullptr;
    ScriptedInput input_;  // the player's hand: the input system reads it
    SnapshotBuilder snapshots_;
    std::string scriptSource_;
    double scriptClock_ = 0;        // where the waits so far lead, so rounding never adds up
    std::int64_t tickStartMs_ = 0;  // the millisecond tick at the start of a seeded headless run
    std::optional<std::chrono::steady_clock::time_point> wallStart_;  // paced runs
    End end_ = End::NotRun;
    int logListener_ = 0;
    std::mutex errMutex_;  // log lines may come from the platform's UI thread
};

}  // namespace sl
