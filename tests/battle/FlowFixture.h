/*
 * Builds a battle's flow objects by code and gives tests the means to step time and read back what
 * happened. A test calls battle() first, which stores the level, creates the controller, panels
 * and notice window, wires their references and runs one frame; after that it adds units, calls
 * the controller and advances with frames() or seconds(). Results are read from the member
 * pointers, from infos and scenes, which listeners fill, and from the platform trace. GameModel is
 * shared static state that the controller and unit() both work on.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/FormationButtonsVisuals.h"
#include "battle/GameController.h"
#include "battle/GameQuitDialog.h"
#include "battle/GameUI.h"
#include "battle/NotificationUI.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "model/GameModel.h"
#include "platform/PlatformServices.h"
#include "presentation/Inertia.h"
#include "presentation/MoveCamera.h"
#include "support/MakeConfigured.h"

namespace sl::test {

// A formation battle without the battlefield: the flow, its panels and the notice window on the
// test data (whose armies hold no spawn points, so the tests decide who is on the field), a fixed
// 1/60 s frame and memory-only preferences.
class FlowTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Members are built in declaration order: scope and platform both need a finished world, so
    // world has to stay above them.
    World world{WorldOptions{std::string(SIEGELINE_TEST_DATA) + "/battle", 11}};
    World::Scope scope{world};
    PlatformServices& platform = PlatformServices::of(world);
    // Texts of log entries whatever their level, in order of arrival; logged() searches them.
    std::vector<std::string> infos;
    // Names passed to the scene listener. An empty list means that no load has been reported yet.
    std::vector<std::string> scenes;

    FlowTest() {
        registerGameTypes(world.types());
        // With a fixed step the world.step(0) in frames() still moves time by kFrame, so timings
        // don't depend on the machine.
        world.time().fixedStep = kFrame;
        world.log().setStderrEnabled(false);
        world.log().addListener(
            [this](LogLevel, std::string_view text) { infos.emplace_back(text); });
        world.addSceneListener([this](const std::string& name) { scenes.push_back(name); });
    }

    template <class T>
    T& make(GameObject& object, const std::function<void(T&)>& configure = {}) {
        return makeConfigured<T>(object, configure);
    }

    GameObject& panel(const std::string& name, bool shown = true) {
        GameObject& o = world.createObject(name);
        o.setActive(shown);
        return o;
    }

    // The flow as the battle scene has it, set up for `level`.
    GameController& battle(int level = 1) {
        // The level has to be stored before the controller exists, because its set-up reads it and
        // derives the gold and the label from it.
        world.prefs().setInt(GameModel::LEVEL, level);
        GameObject& rig = world.createObject("Camera rig");
        // Both camera components start disabled, so a test can see that starting the battle or
        // resuming is what enables them.
        inertia = &make<Inertia>(rig, [](Inertia& i) { i.setEnabled(false); });
        mover = &make<MoveCamera>(rig, [](MoveCamera& m) { m.setEnabled(false); });
        GameObject& host = world.createObject("GameController");
        controller = &make<GameController>(host, [&](GameController& c) {
            c._inertia = inertia;
            c._moveCamera = mover;
            c._textPleaseAddStickmen = "Place a unit first";
        });
        // Shares the controller's object, which is why tests reach the dialog by finding
        // "GameController".
        make<GameQuitDialog>(host);
        setup = &panel("Setup panel");
        battlePanel = &panel("Battle panel", false);
        pause = &panel("Pause panel", false);
        victory = &panel("Victory panel", false);
        defeat = &panel("Defeat panel", false);
        overlay = &panel("Loading overlay", false);
        goldText = &world.createObject("Gold text").addComponent<Text>();
        levelText = &world.createObject("Level text").addComponent<Text>();
        ui = &make<GameUI>(world.createObject("GameUI"), [&](GameUI& u) {
            u._gameUI = ObjectRef(setup);
            u._battleUI = ObjectRef(battlePanel);
            u._pauseUI = ObjectRef(pause);
            u._victoryUI = ObjectRef(victory);
            u._youLostUI = ObjectRef(defeat);
            u._blackLoadingOverlay = ObjectRef(overlay);
            u._goldText = goldText;
            u._levelText = levelText;
            u._textLevel = "Level";
        });
        // Created shown; it is hidden by the time battle() returns, which is the notice
        // component's work.
        window = &panel("Notification window");
        noticeText = &world.createObject("Notification text").addComponent<Text>();
        make<NotificationUI>(world.createObject("Notices"), [&](NotificationUI& n) {
            n._window = ObjectRef(window);
            n._text = noticeText;
        });
        // A grid without slots: the flow hides and shows it, nothing needs its template.
        make<FormationButtonsVisuals>(world.createObject("Formation grid"),
                                      [](FormationButtonsVisuals& g) { g._buttonsX = 0; });
        // One frame lets the new components finish their set-up before the test looks at them.
        frames(1);
        return *controller;
    }

    // A stand-in unit registered on one side.
    GameObject& unit(bool enemy) {
        GameObject& o = world.createObject(enemy ? "Enemy unit" : "Player unit");
        (enemy ? GameModel::AddEnemyTroop : GameModel::AddPlayerTroop)(&o.transform());
        return o;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            world.step(0);
    }
    // Rounds to the nearest whole frame. The 0.5 matters: kFrame is a float slightly above 1/60,
    // so 0.15 / kFrame falls just under 9 and plain truncation would run 8 frames.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    // The controller keeps its phase as a pointer to the member function it runs, so phases are
    // compared by that pointer. Needs battle() first, since controller is null until then.
    bool inPhase(GameController::Step step) const { return controller->_action == step; }

    // Settles the platform before reading the trace. The result is a copy of the whole list so
    // far, not just the messages since the last call.
    std::vector<SdkMessage> sdk() {
        platform.settle();
        return platform.trace().sdkMessages();
    }
    // The publisher SDK calls since the scene started, as "method data".
    std::vector<std::string> sdkLines() {
        std::vector<std::string> out;
        for (const SdkMessage& m : sdk())
            out.push_back(m.method + " " + m.data);
        return out;
    }
    // Matches a whole line, so a leading space or doubled blank in the message counts.
    bool logged(const std::string& line) const {
        for (const std::string& l : infos) {
            if (l == line)
                return true;
        }
        return false;
    }

    // These are null until battle() sets them. The world creates the objects behind them, so the
    // fixture doesn't delete them.
    GameController* controller = nullptr;
    GameUI* ui = nullptr;
    Inertia* inertia = nullptr;
    MoveCamera* mover = nullptr;
    GameObject* setup = nullptr;
    GameObject* battlePanel = nullptr;
    GameObject* pause = nullptr;
    GameObject* victory = nullptr;
    GameObject* defeat = nullptr;
    GameObject* overlay = nullptr;
    GameObject* window = nullptr;
    Text* goldText = nullptr;
    Text* levelText = nullptr;
    Text* noticeText = nullptr;
};

}  // namespace sl::test
