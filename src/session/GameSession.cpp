#include "session/GameSession.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "campaign/CampaignSelection.h"
#include "campaign/LocationMissionRegistry.h"
#include "engine/Random.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "multiplayer/MultiplayerNetwork.h"
#include "net/NetworkManager.h"

namespace sl {

namespace {

WorldOptions worldOptions(const SessionOptions& options) {
    WorldOptions out;
    if (!options.assetsDir.empty())
        out.assetsDir = options.assetsDir;
    out.seed = options.seed.value_or(0);
    return out;
}

}  // namespace

GameSession::GameSession(SessionOptions options, std::ostream& err)
    : options_(std::move(options)),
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
    // The console only gets what needs a look.
    world_->log().setStderrEnabled(false);
    logListener_ = world_->log().addListener([this](LogLevel level, std::string_view text) {
        if (level >= LogLevel::Warning) {
            std::lock_guard lock(errMutex_);
            err_ << '[' << logLevelName(level) << "] " << text << '\n';
        }
    });
}

GameSession::~GameSession() {
    world_->log().removeListener(logListener_);
    world_.reset();
}

double GameSession::elapsed() const {
    return world_->time().unscaledTime;
}

bool GameSession::quitRequested() const {
    return world_->quitRequested();
}

void GameSession::setFrameDriver(FrameDriver* driver) {
    driver_ = driver;
    world_->time().fixedStep = driver ? 0.0f : options_.fixedDt;
}

double GameSession::frameSeconds() const {
    const float fixed = world_->time().fixedStep;
    return fixed > 0 ? fixed : options_.fixedDt;
}

bool GameSession::start(std::string& error) {
    World::Scope scope(*world_);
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
        error =
            "the scene \"" + options_.scene + "\" did not load: " + world.templates().lastError();
        return false;
    }
    // The scene first: the layer makes the host's player object as soon as it starts.
    return startNetwork(error);
}

bool GameSession::startNetwork(std::string& error) {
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
        error = std::string("the two-player game could not ") +
                (options_.hostPort ? "host" : "join") + " (see the log)";
    }
    return ok;
}

void GameSession::frame() {
    World::Scope scope(*world_);
    if (hooks_)
        hooks_->beforeFrame(*world_);
    const float dt = driver_ ? driver_->beginFrame(*world_) : options_.fixedDt;
    // The frame's end as the world will count it, for what is written during the frame.
    Time& time = world_->time();
    const float counted = time.fixedStep > 0 ? time.fixedStep : std::max(dt, 0.0f);
    const double frameEnd = time.unscaledTime + std::min(counted, time.maximumDeltaTime);
    if (hooks_)
        hooks_->beforeStep(*world_, frameEnd);
    // Headless with a seed, the millisecond tick (which seeds Random spawn points) follows game
    // time, so the run repeats exactly however busy the machine is.
    if (!driver_ && options_.seed)
        world_->tickClock().setManual(tickStartMs_ + std::llround(frameEnd * 1000.0));
    world_->step(dt);
    if (hooks_)
        hooks_->afterStep(*world_);
    if (driver_)
        driver_->endFrame(*world_);
    else if (options_.realTime)
        keepToRealTime();
}

void GameSession::keepToRealTime() {
    // A peer on the network shares no clock with this run: its frames last as long as they say.
    using Clock = std::chrono::steady_clock;
    if (!wallStart_)
        wallStart_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(elapsed()));
    const auto due = *wallStart_ + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(elapsed()));
    std::this_thread::sleep_until(due);
}

int GameSession::play(FrameDriver& driver) {
    setFrameDriver(&driver);
    std::string error;
    if (!start(error)) {
        std::lock_guard lock(errMutex_);
        err_ << "siegeline: cannot start: " << error << '\n';
        return kExitCannotStart;
    }
    while (!quitRequested() && !driver.stopRequested())
        frame();
    return kExitOk;
}

}  // namespace sl
