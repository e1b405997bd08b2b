#include "runner/ScenarioRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "campaign/CampaignSelection.h"
#include "campaign/LocationMissionRegistry.h"
#include "engine/BuildInfo.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/InputSystem.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "multiplayer/MultiplayerNetwork.h"
#include "net/NetworkManager.h"
#include "platform/PlatformServices.h"
#include "platform/PublisherSdk.h"
#include "runner/Script.h"
#include "runner/TraceHooks.h"

namespace sl {

namespace {

WorldOptions worldOptions(const RunnerOptions& options) {
    WorldOptions out;
    if (!options.assetsDir.empty())
        out.assetsDir = options.assetsDir;
    out.seed = options.seed.value_or(0);
    return out;
}

}  // namespace

ScenarioRunner::ScenarioRunner(RunnerOptions options, TraceWriter& trace, std::ostream& err)
    : options_(std::move(options)),
      trace_(trace),
      err_(err),
      world_(std::make_unique<World>(worldOptions(options_))) {
    World::Scope scope(*world_);
    registerGameTypes(world_->types());
    Time& time = world_->time();
    time.fixedStep = options_.fixedDt;
    world_->system<WorkerPool>().setWorkers(options_.workers);
    // A long fixed frame must not be cut short by the cap meant for slow machines.
    time.maximumDeltaTime = std::max(time.maximumDeltaTime, options_.fixedDt);
    // Where the seeded tick starts: anywhere, as on a device, but the same for the same seed.
    if (options_.seed)
        tickStartMs_ = Random(*options_.seed).range(0, 1 << 30);

    // The other peer of a networked run is often a script that follows this trace as it grows.
    trace_.setFlushEachLine(options_.realTime);
    // A trace says first which build made it and from which data.
    trace_.write("version", {{"version", BuildInfo::version()},
                             {"commit", BuildInfo::commit()},
                             {"assets", world_->templates().assetsDir()}});
    // The trace gets every line; the console only what needs a look.
    world_->log().setStderrEnabled(false);
    logListener_ = world_->log().addListener([this](LogLevel level, std::string_view text) {
        trace_.write("log", {{"level", logLevelName(level)}, {"text", text}});
        if (level >= LogLevel::Warning) {
            std::lock_guard lock(errMutex_);
            err_ << '[' << logLevelName(level) << "] " << text << '\n';
        }
    });
    world_->system<InputSystem>().setSource(&input_);
    hooks_ = std::make_unique<TraceHooks>(*world_, trace_, options_);
    if (options_.autoplay)
        autoplay_ = AutoplayHook::create();
    world_->addSceneListener([this](const std::string& name) {
        if (autoplay_)
            autoplay_->sceneLoaded(*world_, name);
    });
}

ScenarioRunner::~ScenarioRunner() {
    world_->log().removeListener(logListener_);
    world_->system<InputSystem>().setSource(nullptr);
    hooks_.reset();
    world_.reset();
}

double ScenarioRunner::elapsed() const {
    return world_->time().unscaledTime;
}

void ScenarioRunner::setFrameDriver(FrameDriver* driver) {
    driver_ = driver;
    world_->time().fixedStep = driver ? 0.0f : options_.fixedDt;
}

double ScenarioRunner::frameSeconds() const {
    const float fixed = world_->time().fixedStep;
    return fixed > 0 ? fixed : options_.fixedDt;
}

bool ScenarioRunner::start() {
    World& world = *world_;
    const std::string path = options_.prefsPath.value_or(Preferences::defaultPath());
    world.prefs().open(path, world.log());
    for (const PrefOverride& pref : options_.prefs) {
        switch (pref.kind) {
            case PrefOverride::Kind::Int:
                world.prefs().setInt(pref.key, pref.intValue);
                break;
            case PrefOverride::Kind::Float:
                world.prefs().setFloat(pref.key, pref.floatValue);
                break;
            case PrefOverride::Kind::String:
                world.prefs().setString(pref.key, pref.stringValue);
                break;
        }
    }
    if (options_.mission) {
        std::int32_t zone = 0;
        std::int32_t location = 0;
        // The command line checked the key already.
        if (LocationMissionRegistry::ParseLocationKey(*options_.mission, zone, location))
            CampaignSelection::Store(zone, location);
    }
    if (!world.loadSceneNow(options_.scene)) {
        std::lock_guard lock(errMutex_);
        err_ << "siegeline: cannot start: the scene \"" << options_.scene
             << "\" did not load: " << world.templates().lastError() << '\n';
        end_ = End::CannotStart;
        return false;
    }
    // The scene first: the layer makes the host's player object as soon as it starts.
    return startNetwork();
}

bool ScenarioRunner::startNetwork() {
    World& world = *world_;
    // A run that starts at the connection menu hosts or joins from there.
    if (options_.scene == MultiplayerNetwork::kMenuScene)
        return MultiplayerNetwork::configure(world);
    if (!options_.hostPort && options_.joinHost.empty())
        return true;
    NetworkManager& net = NetworkManager::of(world);
    bool ok = MultiplayerNetwork::configure(world);
    if (ok && options_.hostPort) {
        if (!options_.hostAddress.empty())
            net.config().bindAddress = options_.hostAddress;
        ok = net.startHost(*options_.hostPort);
    } else if (ok) {
        ok = net.startClient(options_.joinHost, options_.joinPort);
    }
    if (!ok) {
        std::lock_guard lock(errMutex_);
        err_ << "siegeline: cannot start: the two-player game could not "
             << (options_.hostPort ? "host" : "join") << " (see the log)\n";
        end_ = End::CannotStart;
    }
    return ok;
}

int ScenarioRunner::run(const Script& script) {
    World::Scope scope(*world_);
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
        if ((script.commands().empty() && options_.scriptPath.empty()) || driver_) {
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
    if (world_->quitRequested()) {
        trace_.write("quit");
        end_ = End::Quit;
        return false;
    }
    if (driver_ && driver_->stopRequested()) {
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

void ScenarioRunner::frame() {
    if (autoplay_)
        autoplay_->beforeFrame(*world_, input_);
    const float dt = driver_ ? driver_->beginFrame(*world_) : options_.fixedDt;
    // Lines written during the frame carry the frame's time, as the world will count it.
    Time& time = world_->time();
    const float counted = time.fixedStep > 0 ? time.fixedStep : std::max(dt, 0.0f);
    const double frameEnd = time.unscaledTime + std::min(counted, time.maximumDeltaTime);
    trace_.setTime(frameEnd);
    // Headless with a seed, the millisecond tick (which seeds Random spawn points) follows game
    // time, so the run repeats exactly however busy the machine is.
    if (!driver_ && options_.seed)
        world_->tickClock().setManual(tickStartMs_ + std::llround(frameEnd * 1000.0));
    world_->step(dt);
    hooks_->settle();
    trace_.setTime(elapsed());
    if (driver_)
        driver_->endFrame(*world_);
    else if (options_.realTime)
        keepToRealTime();
}

void ScenarioRunner::keepToRealTime() {
    // A peer on the network shares no clock with this run: its frames last as long as they say.
    using Clock = std::chrono::steady_clock;
    if (!wallStart_)
        wallStart_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(elapsed()));
    const auto due = *wallStart_ + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(elapsed()));
    std::this_thread::sleep_until(due);
}

void ScenarioRunner::runFrames(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count && checkGoingOn(); ++i)
        frame();
}

void ScenarioRunner::runUntil(double seconds) {
    // To the nearest whole frame; the remainder carries over to the next wait.
    const double half = 0.5 * frameSeconds();
    while (elapsed() < seconds - half && checkGoingOn())
        frame();
}

void ScenarioRunner::runQueuedInput() {
    while (!input_.done() && checkGoingOn())
        frame();
}

bool ScenarioRunner::conditionMet(const ScriptCommand& cmd) const {
    const World& world = *world_;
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
    world_->log().error(scriptSource_ + ":" + std::to_string(cmd.line) + ": " + what);
    end_ = End::StepFailed;
    return false;
}

std::optional<Vec2> ScenarioRunner::tapTarget(const ScriptCommand& cmd, std::string& error) {
    World& world = *world_;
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
    World& world = *world_;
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
    World& world = *world_;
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
