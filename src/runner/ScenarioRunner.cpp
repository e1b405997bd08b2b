#include "runner/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/BuildInfo.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/InputSystem.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/World.h"
#include "platform/PlatformServices.h"
#include "platform/PublisherSdk.h"
#include "runner/Script.h"
#include "runner/TraceHooks.h"

namespace sl {

ScenarioRunner::ScenarioRunner(RunnerOptions options, TraceWriter& trace, std::ostream& err)
    : options_(std::move(options)), trace_(trace), err_(err), session_(options_, err_) {
    World& world = session_.world();
    World::Scope scope(world);
    // The other peer of a networked run is often a script that follows this trace as it grows.
    trace_.setFlushEachLine(options_.realTime);
    // A trace says first which build made it and from which data.
    trace_.write("version", {{"version", BuildInfo::version()},
                             {"commit", BuildInfo::commit()},
                             {"assets", world.templates().assetsDir()}});
    // The trace gets every line; the session sends the console what needs a look.
    logListener_ = world.log().addListener([this](LogLevel level, std::string_view text) {
        trace_.write("log", {{"level", logLevelName(level)}, {"text", text}});
    });
    world.system<InputSystem>().setSource(&input_);
    hooks_ = std::make_unique<TraceHooks>(world, trace_, options_);
    if (options_.autoplay)
        autoplay_ = AutoplayHook::create();
    world.addSceneListener([this](const std::string& name) {
        if (autoplay_)
            autoplay_->sceneLoaded(session_.world(), name);
    });
    session_.setFrameHooks(this);
}

ScenarioRunner::~ScenarioRunner() {
    World& world = session_.world();
    session_.setFrameHooks(nullptr);
    world.log().removeListener(logListener_);
    world.system<InputSystem>().setSource(nullptr);
    hooks_.reset();
}

double ScenarioRunner::elapsed() const {
    return session_.elapsed();
}

void ScenarioRunner::setFrameDriver(FrameDriver* driver) {
    session_.setFrameDriver(driver);
}

bool ScenarioRunner::start() {
    std::string error;
    if (session_.start(error))
        return true;
    err_ << "siegeline: cannot start: " << error << '\n';
    end_ = End::CannotStart;
    return false;
}

int ScenarioRunner::run(const Script& script) {
    World::Scope scope(session_.world());
    scriptSource_ = script.source();
    trace_.setTime(elapsed());
    if (start()) {
        for (const ScriptCommand& cmd : script.commands()) {
            if (!checkGoingOn())
                break;
            const double before = elapsed();
            const bool ok = runStep(cmd);
            hooks_->settle();
            // Only waits carry a part-frame remainder over; other steps start the count afresh.
            if (cmd.kind != ScriptCommand::Kind::Wait && elapsed() != before)
                scriptClock_ = elapsed();
            if (!ok)
                break;
        }
        if ((script.commands().empty() && options_.scriptPath.empty()) || session_.frameDriver()) {
            // No script (or a player at the window): the game plays on until it quits or the
            // time is up.
            while (checkGoingOn())
                frame();
        } else {
            checkGoingOn();
        }
        if (!stopped())
            end_ = End::ScriptEnded;
    }
    trace_.flush();
    switch (end_) {
        case End::CannotStart:
            return kExitCannotStart;
        case End::StepFailed:
            return kExitStepFailed;
        default:
            return kExitOk;
    }
}

bool ScenarioRunner::checkGoingOn() {
    if (stopped())
        return false;
    if (session_.quitRequested()) {
        trace_.write("quit");
        end_ = End::Quit;
        return false;
    }
    if (session_.stopRequested()) {
        end_ = End::Stopped;
        return false;
    }
    // A hair of slack so that float frame times adding up to the limit count as reaching it.
    if (options_.maxSeconds && elapsed() >= *options_.maxSeconds - 1e-9) {
        end_ = End::TimeUp;
        return false;
    }
    return true;
}

void ScenarioRunner::beforeFrame(World& world) {
    if (autoplay_)
        autoplay_->beforeFrame(world, input_);
}

void ScenarioRunner::beforeStep(World&, double frameEnd) {
    // Lines written during the frame carry the frame's time, as the world will count it.
    trace_.setTime(frameEnd);
}

void ScenarioRunner::afterStep(World&) {
    hooks_->settle();
    trace_.setTime(elapsed());
}

void ScenarioRunner::runFrames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count && checkGoingOn(); ++i)
        frame();
}

void ScenarioRunner::runUntil(double seconds) {
    // To the nearest whole frame; the remainder carries over to the next wait.
    const double half = 0.5 * frameSeconds();
    // Stopping half a frame early picks the nearest frame: at 0.1 s a frame, a target of 0.27 s
    // ends at 0.3 s and one of 0.54 s at 0.5 s.
    while (elapsed() < seconds - half && checkGoingOn())
        frame();
}

// Plays frames until the queued taps, drags and keys are used up; if the run stops first, the rest
// stays unplayed.
void ScenarioRunner::runQueuedInput() {
    while (!input_.done() && checkGoingOn())
        frame();
}

bool ScenarioRunner::conditionMet(const ScriptCommand& cmd) const {
    const World& world = session_.world();
    using Condition = ScriptCommand::Condition;
    switch (cmd.condition) {
        case Condition::Active:
            return world.find(cmd.name) != nullptr;
        case Condition::Inactive:
            return world.find(cmd.name) == nullptr;
        case Condition::Scene:
            return world.sceneName() == cmd.name;
        case Condition::Text: {
            const GameObject* object = world.find(cmd.name);
            // A label on a hidden panel still has its text.
            const Text* text = object ? object->getComponentInChildren<Text>(true) : nullptr;
            if (!text)
                return false;
            return cmd.textContains ? text->text.find(cmd.data) != std::string::npos
                                    : text->text == cmd.data;
        }
    }
    return false;
}

bool ScenarioRunner::runUntilCondition(const ScriptCommand& cmd) {
    // The limit counts unscaled time, so a paused game (waiting for the other player) still
    // runs out of it.
    const double limit = elapsed() + cmd.seconds;
    while (!conditionMet(cmd)) {
        if (!checkGoingOn())
            return true;
        if (elapsed() >= limit - 1e-9) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", cmd.seconds);
            return fail(cmd, "until: " + describe(cmd) + " not reached within " + seconds + " s");
        }
        frame();
    }
    return true;
}

std::string ScenarioRunner::describe(const ScriptCommand& cmd) {
    using Condition = ScriptCommand::Condition;
    switch (cmd.condition) {
        case Condition::Active:
            return "\"" + cmd.name + "\" active";
        case Condition::Inactive:
            return "\"" + cmd.name + "\" inactive";
        case Condition::Scene:
            return "scene \"" + cmd.name + "\"";
        case Condition::Text:
            return "the text of \"" + cmd.name + "\" " +
                   (cmd.textContains ? "containing" : "reading") + " \"" + cmd.data + "\"";
    }
    return {};
}

bool ScenarioRunner::fail(const ScriptCommand& cmd, const std::string& what) {
    session_.world().log().error(scriptSource_ + ":" + std::to_string(cmd.line) + ": " + what);
    end_ = End::StepFailed;
    return false;
}

std::optional<Vec2> ScenarioRunner::tapTarget(const ScriptCommand& cmd, std::string& error) {
    World& world = session_.world();
    if (cmd.target == ScriptCommand::Target::Screen)
        return cmd.screen;
    Vec3 point = cmd.world;
    if (cmd.target == ScriptCommand::Target::Object) {
        const GameObject* object = world.find(cmd.name);
        if (!object) {
            error = "tap: no active object \"" + cmd.name + "\"";
            return std::nullopt;
        }
        // A widget on a screen canvas is tapped where it shows, as a finger on the phone would.
        const auto* rt = object->getComponent<RectTransform>();
        const Canvas* canvas = rt ? rt->canvas() : nullptr;
        if (canvas && !canvas->isWorldSpace())
            return rt->worldRect().center();
        point += object->transform().position();
    }
    const Camera* camera = Camera::main(world);
    if (!camera) {
        error = "tap: no main camera (an enabled camera on an object tagged MainCamera)";
        return std::nullopt;
    }
    const Vec3 screen = camera->worldToScreenPoint(point);
    if (!(screen.z > 0)) {
        error = "tap: the point is behind the main camera";
        return std::nullopt;
    }
    return Vec2(screen.x, screen.y);
}

bool ScenarioRunner::click(const ScriptCommand& cmd) {
    World& world = session_.world();
    const bool press = cmd.kind == ScriptCommand::Kind::Press;
    const char* step = press ? "press" : "toggle";
    GameObject* object = world.find(cmd.name);
    if (!object)
        return fail(cmd, std::string(step) + ": no active object \"" + cmd.name + "\"");
    if (press ? !object->getComponent<Button>() : !object->getComponent<Toggle>()) {
        return fail(cmd, std::string(step) + ": \"" + cmd.name + "\" has no " +
                             (press ? "button" : "toggle"));
    }
    const auto* rt = object->getComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas || canvas->isWorldSpace())
        return fail(
            cmd, std::string(step) + ": \"" + cmd.name + "\" is not a widget on a screen canvas");
    // A finger tap where the widget shows, down and up without moving: a pointer that jumped
    // there with its button held would read as a drag to the swipe camera.
    const Vec2 at = rt->worldRect().center();
    input_.touchDrag(0, at, at, 0);
    // The finger goes down this frame; whatever it landed on is selected by then.
    if (checkGoingOn())
        frame();
    const GameObject* pressed = world.system<EventSystem>().currentSelected();
    if (!stopped() && pressed != world.find(cmd.name)) {
        world.log().warning(scriptSource_ + ":" + std::to_string(cmd.line) + ": " + step +
                            ": the pointer went down on " +
                            (pressed ? "\"" + pressed->name() + "\"" : std::string("nothing")) +
                            ", not on \"" + cmd.name + "\"");
    }
    runQueuedInput();
    return true;
}

bool ScenarioRunner::runStep(const ScriptCommand& cmd) {
    World& world = session_.world();
    using Kind = ScriptCommand::Kind;
    switch (cmd.kind) {
        case Kind::Wait:
            scriptClock_ += cmd.seconds;
            runUntil(scriptClock_);
            return true;
        case Kind::Frames:
            runFrames(cmd.frames);
            return true;
        case Kind::Press:
        case Kind::Toggle:
            return click(cmd);
        case Kind::Tap: {
            std::string error;
            const std::optional<Vec2> at = tapTarget(cmd, error);
            if (!at)
                return fail(cmd, error);
            // A finger, as on the phone; the input system also shows it as mouse button 0.
            input_.touchDrag(0, *at, *at, 0);
            runQueuedInput();
            return true;
        }
        case Kind::Swipe: {
            const auto moves = std::llround(cmd.seconds / frameSeconds());
            input_.touchDrag(0, cmd.screen, cmd.screenTo,
                             static_cast<int>(std::clamp<long long>(moves, 1, 1 << 20)));
            runQueuedInput();
            return true;
        }
        case Kind::Key:
            input_.tapKey(cmd.name);
            runQueuedInput();
            return true;
        case Kind::Call: {
            GameObject* object = world.find(cmd.name);
            if (!object)
                return fail(cmd, "call: no active object \"" + cmd.name + "\"");
            if (!world.callOperation(*object, cmd.op, cmd.args))
                return fail(cmd, "call: " + cmd.name + "." + cmd.op + " did not run");
            return true;
        }
        case Kind::SdkReply: {
            if (!world.find(PublisherSdk::kDefaultTarget))
                return fail(cmd, "sdk_reply: no active object \"GameController\"");
            // The way the SDK answers: every component of the object with that operation hears it.
            PlatformServices& services = PlatformServices::of(world);
            services.sendMessage(PublisherSdk::kDefaultTarget, cmd.op, cmd.data);
            services.deliverMessages();
            return true;
        }
        case Kind::Snapshot:
            trace_.write("snapshot", snapshots_.build(world, cmd.name, cmd.objects, cmd.texts));
            return true;
        case Kind::Until:
            return runUntilCondition(cmd);
    }
    return true;
}

}  // namespace sl
