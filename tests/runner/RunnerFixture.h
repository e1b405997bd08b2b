/*
 * Lets the runner tests play a script on a test scene without a window and read the results from
 * memory. RunnerRun parses the script text, builds a ScenarioRunner, registers the two behaviours
 * and runs it, collecting trace and errors in string streams. Switchboard turns script calls into
 * visible effects on the world, the game model or the platform layer, and InputProbe records input
 * as text. The streams belong to the RunnerRun and are not cleared between runs, so a test that
 * wants a fresh trace needs a fresh object.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/InputSystem.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "platform/AndroidPlatformAPI.h"
#include "runner/RunnerOptions.h"
#include "runner/ScenarioRunner.h"
#include "runner/Script.h"
#include "runner/TraceWriter.h"

namespace sl::test {

// A behaviour whose operations a script or a button can call.
class Switchboard : public Behaviour {
public:
    static constexpr const char* kTypeName = "Switchboard";
    // Scripts reach the methods through the names given here, so renaming one breaks the scripts
    // that use it. exitCallback must match the callback name that sdk_reply steps send.
    static void reflect(TypeBuilder<Switchboard>& t) {
        t.field("quitAfter", &Switchboard::quitAfter);
        t.op("Count", &Switchboard::Count);
        t.op("Add", &Switchboard::Add);
        t.op("Say", &Switchboard::Say);
        t.op("Quit", &Switchboard::Quit);
        t.op("Load", &Switchboard::Load);
        t.op("Store", &Switchboard::Store);
        t.op("exitCallback", &Switchboard::exitCallback);
        t.op("InitGame", &Switchboard::InitGame);
        t.op("Attack", &Switchboard::Attack);
        t.op("SdkInit", &Switchboard::SdkInit);
        t.op("SdkEvent", &Switchboard::SdkEvent);
        t.op("SdkExit", &Switchboard::SdkExit);
        t.op("Flag", &Switchboard::Flag);
        t.op("Open", &Switchboard::Open);
    }

    float quitAfter = 0;  // scaled seconds; 0: never
    int count = 0;

    void update() override {
        // Counts from the last scene load, so time spent in an earlier scene does not bring the
        // quit closer. The check runs once per frame, so the quit can come up to a frame late.
        if (quitAfter > 0 && world().time().timeSinceLevelLoad >= quitAfter)
            world().quit();
    }
    void Count() { ++count; }
    void Add(int amount) { count += amount; }
    void Say(std::string text) { world().log().info(text); }
    void Quit() { world().quit(); }
    void Load(std::string scene) { world().loadScene(scene); }
    void Store(int value) { world().prefs().setInt("STORED", value); }
    // The prefix lets a test pick the callback's line out of the traced log.
    void exitCallback(std::string data) { world().log().info("exit answer " + data); }
    void InitGame() { GameModel::InitGame(); }
    void SdkInit() { AndroidPlatformAPI::init(AndroidPlatformAPI::initInfo()); }
    void SdkEvent(int level) {
        AndroidPlatformAPI::trackEvent(AndroidPlatformAPI::levelEventInfo("EnterLevel", level));
    }
    void SdkExit() { AndroidPlatformAPI::exit(); }
    void Flag(bool on) { flag = on ? 1 : 0; }
    void Open(std::string url) { Application::openURL(world(), url); }
    // -1 means Flag was never called, which keeps that apart from a call with false, stored as 0.
    int flag = -1;
    void Attack() { GameModel::OnPlayerSelectAttackInvoke(); }
};

// Writes down what the input system reports, one entry per event, with the frame number.
class InputProbe : public Behaviour {
public:
    static constexpr const char* kTypeName = "InputProbe";
    // Entries look like "12 down 100,50": frame, event, position. Escape entries have no position.
    std::vector<std::string> events;

    void update() override {
        const InputSystem& in = world().system<InputSystem>();
        const auto frame = std::to_string(world().time().frameCount);
        // Rounds to whole units, so 99.6 reads as 100 and tiny float errors do not upset text
        // comparisons.
        auto at = [](Vec2 p) {
            return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
                   std::to_string(static_cast<int>(std::lround(p.y)));
        };
        // Entries of one frame follow the order of these checks, not the order in which the events
        // happened.
        if (in.getMouseButtonDown(0))
            events.push_back(frame + " down " + at(in.mousePosition()));
        if (in.getMouseButtonUp(0))
            events.push_back(frame + " up " + at(in.mousePosition()));
        // Moves are left out, so a swipe leaves the same entries however many frames it takes.
        for (const Touch& t : in.touches()) {
            if (t.phase == TouchPhase::Began)
                events.push_back(frame + " touch began " + at(t.position));
            if (t.phase == TouchPhase::Ended)
                events.push_back(frame + " touch ended " + at(t.position));
        }
        if (in.getKeyDown("escape"))
            events.push_back(frame + " escape down");
        if (in.getKeyUp("escape"))
            events.push_back(frame + " escape up");
    }
};

// SIEGELINE_TEST_DATA must be defined as a string when the tests are compiled.
inline std::string runnerAssets() {
    return std::string(SIEGELINE_TEST_DATA) + "/assets";
}

// One headless run on the test assets, its trace kept in memory.
struct RunnerRun {
    std::ostringstream traceText;
    std::ostringstream errText;
    // Must stay below traceText: members are initialised in declaration order, and this one is
    // built from it.
    TraceWriter trace{traceText};
    // Stays -1 when the script does not parse, so that case cannot pass for a run that ended with
    // 0.
    int status = -1;

    static RunnerOptions options(const std::string& scene) {
        RunnerOptions o;
        o.headless = true;
        o.scene = scene;
        // A fixed seed, so that runs repeat; tests that need another one overwrite it.
        o.seed = 7;
        o.prefsPath = "";  // memory only
        o.assetsDir = runnerAssets();
        return o;
    }

    // Runs the script text on the scene; script must parse.
    ScenarioRunner::End run(const RunnerOptions& options, const std::string& scriptText,
                            const std::function<void(ScenarioRunner&)>& inspect = {}) {
        Script script;
        std::istringstream in(scriptText);
        std::string error;
        if (!Script::parse(in, "test.jsonl", script, error)) {
            errText << error;
            return ScenarioRunner::End::NotRun;
        }
        ScenarioRunner runner(options, trace, errText);
        // Has to happen before run(), which brings up the scene that uses these types.
        runner.world().types().add<Switchboard>();
        runner.world().types().add<InputProbe>();
        status = runner.run(script);
        // The runner and its world end with this function, so a test must copy what it needs from
        // them inside inspect.
        if (inspect) {
            World::Scope scope(runner.world());
            inspect(runner);
        }
        return runner.end();
    }

    // Reads the trace as one JSON value per line. A malformed line makes the parser throw, which
    // fails the test.
    std::vector<nlohmann::json> lines() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(traceText.str());
        std::string line;
        while (std::getline(in, line))
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Keeps the trace order. A line without a kind reads as null here and is left out.
    std::vector<nlohmann::json> lines(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& l : lines()) {
            if (l["kind"] == kind)
                out.push_back(l);
        }
        return out;
    }
};

}  // namespace sl::test
