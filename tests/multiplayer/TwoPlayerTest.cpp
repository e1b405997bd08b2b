/*
 * Plays through the two-player battle as the host sees it: waiting alone, the second player
 * joining, cameras, touch controls, unit targeting, the end of battle and the way in through the
 * menus. Most tests start the host, then run frames until the "Connection" panel has gone, which
 * marks that both players are in and time is running. State changed directly by a call is checked
 * at once, while whatever the scene or network has to catch up with is awaited with until(). The
 * menu tests reach hosting through clicks instead of calling start(). The last test needs no
 * world, as it checks a static calculation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "HostFixture.h"
#include "engine/Camera.h"
#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "multiplayer/ArcherMultiplayer.h"
#include "multiplayer/BattleResult.h"
#include "multiplayer/MobileMultiplayer.h"
#include "net/ConnectMenu.h"
#include "presentation/CamController.h"
#include "support/FreePort.h"
#include "units/Castle.h"

namespace sl::test {
namespace {

using TwoPlayers = TwoPlayerHost;

// Covers both sides of the wait in one run: nothing may accrue while the host is alone, and income
// must begin once the client joins.
TEST_F(TwoPlayers, TheHostAloneWaitsWithTimeHeldAndEarnsNothing) {
    ASSERT_TRUE(start(false));
    ASSERT_TRUE(until([&] { return localProduction() && localManager(); }));
    // 90 frames of 1/60 s make 1.5 seconds of stepping, enough for gold or bomb progress to show
    // if held time were leaking through.
    frames(90);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_FLOAT_EQ(localProduction()->gold, 20.0f);  // the template's starting gold
    EXPECT_FLOAT_EQ(localProduction()->bombProgress, 0.0f);
    EXPECT_TRUE(localProduction()->host);
    ASSERT_NE(world.find("Connection"), nullptr);
    // The scene-wide lookup by name has to find the local player's object, not some other one.
    EXPECT_EQ(world.find("GameManagerMultiplayer"), net.localPlayer());
    EXPECT_TRUE(world.findGameObjectsWithTag("Player 1 castle").size() == 3);

    // The second player: time runs, the panel fades out and is gone.
    ASSERT_TRUE(joinClient());
    ASSERT_TRUE(until([&] { return world.find("Connection") == nullptr; }, 5));
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(world.findGameObjectsWithTag("Player 2 castle").size(), 3u);
    // Rising from 20 to at least 25 shows that income runs; the limit of 100 below catches gold
    // that leaps instead of building up.
    ASSERT_TRUE(until([&] { return localProduction()->gold >= 25; }, 3));
    EXPECT_LE(localProduction()->gold, 100.0f);
}

TEST_F(TwoPlayers, TheWaitingHostShowsWhereToJoinAndNoBattleNotice) {
    net.config().bindAddress = "127.0.0.1";
    // These steps are done by hand instead of through start() so that the notices can be examined
    // before any host exists.
    ASSERT_TRUE(MultiplayerNetwork::configure(world) && world.loadSceneNow("Multiplayer"));
    GameObject* notices = world.find("Battle notices");
    ASSERT_NE(notices, nullptr);
    const CanvasGroup* fade = notices->getComponent<CanvasGroup>();
    ASSERT_NE(fade, nullptr);
    // Before anyone plays (a client still joining, or one whose join failed) the warnings the
    // scene holds do not show through the waiting panel or the notice.
    EXPECT_EQ(fade->alpha, 0.0f);
    EXPECT_NE(world.find("gold warning"), nullptr) << "still there for the production manager";

    ASSERT_TRUE(net.startHost(0));
    ASSERT_TRUE(until([&] { return localProduction() != nullptr; }));
    // The condition never holds, so this just runs frames for 0.2 seconds, scaled by kSlowdown, in
    // which a wrong fade-in would show.
    until([] { return false; }, 0.2);
    EXPECT_EQ(fade->alpha, 0.0f);
    const Text* join = world.find("Join address")->getComponent<Text>();
    // The port was left open at startHost(0), so the expected text is built from the one actually
    // in use.
    EXPECT_EQ(join->text, "The other player joins at:\n127.0.0.1:" + std::to_string(net.port()));

    ASSERT_TRUE(joinClient());
    EXPECT_TRUE(until([&] { return fade->alpha == 1.0f; })) << "shown once both play";
}

// Each player's camera (the host's and the copy of the client's, on the host) shows that player's
// own half, castle and flags on the left of its screen, where its castle read-out and the deploy
// warning of its half say they are; the opponent's on the right.
TEST_F(TwoPlayers, EachCameraShowsItsOwnSideOnTheLeft) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return world.find("Connection") == nullptr; }, 5));
    GameObject* host = net.localPlayer();
    // The host's own copy of the client's player, which is why both cameras can be examined in
    // this one world.
    GameObject* guest = net.playerObject(client.connection);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(guest, nullptr);
    for (GameObject* player : {host, guest}) {
        Transform* cameraObject = player->transform().find("Camera");
        ASSERT_NE(cameraObject, nullptr);
        const Camera* camera = cameraObject->gameObject().getComponent<Camera>();
        ASSERT_NE(camera, nullptr);
        // The horizontal centre of the screen in pixels. A smaller projected x lies to the left of
        // it, a larger one to the right.
        const float middle = camera->viewportToScreenPoint({0.5f, 0.5f, 1}).x;
        // The half is taken from where the player stands. At x = -12, for example, side is -1, so
        // ownHalf below is at x = -10 and otherHalf at x = 10.
        const float side = player->transform().position().x < 0 ? -1.0f : 1.0f;
        const std::string own = player == host ? "Player 1 castle" : "Player 2 castle";
        const std::string other = player == host ? "Player 2 castle" : "Player 1 castle";
        for (GameObject* piece : world.findGameObjectsWithTag(own))
            EXPECT_LT(camera->worldToScreenPoint(piece->transform().position()).x, middle) << own;
        for (GameObject* piece : world.findGameObjectsWithTag(other))
            EXPECT_GT(camera->worldToScreenPoint(piece->transform().position()).x, middle) << other;
        const Vec3 ownHalf(side * 10, 0, 0);
        const Vec3 otherHalf(-side * 10, 0, 0);
        EXPECT_LT(camera->worldToScreenPoint(ownHalf).x, middle);
        EXPECT_GT(camera->worldToScreenPoint(otherHalf).x, middle);
        // For a point behind the camera the left and right comparisons would mean nothing, so
        // depth has to be positive as well.
        const Vec3 view = camera->worldToScreenPoint(Vec3(0));
        EXPECT_GT(view.z, 0) << "the field's middle is in front of the camera";
    }
    // The warning a player of each half sees names the left, where its own half is.
    for (const char* warning : {"Unit deploy warning 1", "Unit deploy warning 2"}) {
        Transform* notice =
            world.find("Canvas")->transform().find(std::string("Battle notices/") + warning);
        ASSERT_NE(notice, nullptr) << warning;
        const Text* label = notice->gameObject().getComponentInChildren<Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->text.find("(left)"), std::string::npos) << label->text;
    }
}

TEST_F(TwoPlayers, TouchPanelWaitsForTheSecondPlayerAndPansTheCamera) {
    // Set before the scene loads, so that the touch panel is there from the start.
    world.prefs().setInt("TOUCH_CONTROLS", 1);
    ASSERT_TRUE(start(false));
    ASSERT_TRUE(until([&] { return localManager() != nullptr; }));
    GameObject* panel = world.find(MobileMultiplayer::kObjectName);
    ASSERT_NE(panel, nullptr);
    MobileMultiplayer* mobile = panel->getComponent<MobileMultiplayer>();
    frames(12);
    EXPECT_EQ(world.find("Buttons"), nullptr);  // hidden until both are there

    ASSERT_TRUE(joinClient());
    ASSERT_TRUE(until([&] { return world.find("Buttons") != nullptr; }));
    Transform& camera = Camera::main(world)->transform();
    // A static value that outlives the test, so the last line puts it back to 0.
    CamController::movespeed = 6;
    const Vec3 before = camera.position();
    // Left and right are held together and must cancel out, and the unknown direction must not add
    // to them, so the camera is expected to stay where it is.
    mobile->moveCameraButtonDown("left");
    mobile->moveCameraButtonDown("right");
    mobile->moveCameraButtonDown("sideways");  // no such direction: nothing
    frames(18);
    EXPECT_NEAR(glm::length(camera.position() - before), 0.0f, 1e-3f);
    mobile->moveCameraButtonUp("right");
    const Vec3 from = camera.position();
    const float t0 = world.time().time;
    frames(18);
    // At normal speed 18 frames are 0.3 seconds, so the camera travels about 6 * 0.3 = 1.8 units.
    // Measuring the world's clock avoids relying on that figure.
    const float moved = 6 * (world.time().time - t0);
    const Vec3 expected = from - camera.right() * moved;
    // One frame moves the camera 6 / 60 = 0.1 units, so a tolerance of 0.05 still catches a single
    // frame too many or too few.
    EXPECT_NEAR(glm::length(camera.position() - expected), 0.0f, 0.05f);
    mobile->moveCameraButtonUp("left");
    CamController::movespeed = 0;
}

// Selection and deploy mode exclude each other, and the camera is held in both. It is released
// only when deploy mode is switched off with no selection mode left.
TEST_F(TwoPlayers, DeployModeLeavesSelectionModeAndHoldsTheCamera) {
    world.prefs().setInt("TOUCH_CONTROLS", 1);
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return world.find("Buttons") != nullptr; }));
    MobileMultiplayer* mobile =
        world.find(MobileMultiplayer::kObjectName)->getComponent<MobileMultiplayer>();
    Image* deploy = world.find("Deploy units button")->getComponent<Image>();

    localProduction()->selectCharacters();
    ASSERT_TRUE(CharacterManagerMultiplayer::selectionMode);
    EXPECT_FALSE(MobileMultiplayer::camEnabled);
    // The mode flags change within the call, but the button follows in a later frame and has to be
    // awaited.
    ASSERT_TRUE(until([&] { return world.find("Switch selection mode button") != nullptr; }));

    // Called while selection mode is still on: the toggle has to end that mode itself, and the
    // checks below run before any further frame.
    mobile->toggleDeployMode();
    EXPECT_TRUE(MobileMultiplayer::deployMode);
    EXPECT_FALSE(CharacterManagerMultiplayer::selectionMode);  // left through the manager
    EXPECT_FALSE(MobileMultiplayer::camEnabled);
    EXPECT_EQ(deploy->color, Color(1, 0, 0, 1));
    ASSERT_TRUE(until([&] { return world.find("Switch selection mode button") == nullptr; }));

    mobile->toggleDeployMode();
    EXPECT_FALSE(MobileMultiplayer::deployMode);
    EXPECT_TRUE(MobileMultiplayer::camEnabled);
    EXPECT_EQ(deploy->color, Color(1, 1, 1, 1));

    localProduction()->selectCharacters();
    GameObject* switcher = nullptr;
    // The assignment is intended: the button is kept for the sprite checks below, and a null
    // result means keep waiting.
    ASSERT_TRUE(until([&] { return (switcher = world.find("Switch selection mode button")); }));
    // The first switch goes from selecting to moving and the second goes back. The sprite names
    // the mode that is now active.
    mobile->switchSelectionMode();
    EXPECT_TRUE(MobileMultiplayer::selectionModeMove);
    EXPECT_EQ(switcher->getComponent<Image>()->sprite, "move units");
    mobile->switchSelectionMode();
    EXPECT_EQ(switcher->getComponent<Image>()->sprite, "select units");
}

TEST_F(TwoPlayers, TheFirstEndOfBattleCountsAndTheResultFadesIn) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return world.find("Connection") == nullptr; }, 5));
    GameManagerMultiplayer* manager = localManager();
    // The duration of 83.44 has to appear as "83.4s", with one decimal. The second call swaps the
    // first two values, so if it counted, the title and figures below would differ.
    manager->endBattle(320, 0, 83.44f, 4, 1);
    manager->endBattle(0, 320, 10, 0, 9);  // a second one changes nothing
    GameObject* panel = world.find("Battle result");
    ASSERT_NE(panel, nullptr);
    auto text = [&](const char* name) {
        return world.find(name)->getComponentInChildren<Text>(true)->text;
    };
    EXPECT_EQ(text("result title"), "VICTORY");
    EXPECT_EQ(panel->getComponent<Image>()->color, BattleResult::kVictoryColor);
    EXPECT_EQ(text("duration"), "83.4s");
    EXPECT_EQ(text("killed enemies"), "4");
    EXPECT_EQ(text("killed allies"), "1");
    EXPECT_TRUE(GameManagerMultiplayer::battleEnded);
    // Fully shown, then the game holds and the host stops.
    ASSERT_TRUE(until([&] { return !net.isServer(); }, 3));
    EXPECT_FLOAT_EQ(panel->getComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(world.time().timeScale, 0.0f);
}

TEST_F(TwoPlayers, AUnitFightsTheNearestEnemyAndKeepsItUntilItIsGone) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return world.find("Connection") == nullptr; }, 5));
    CharacterManagerMultiplayer* host = localProduction();
    // Time held before anyone is placed, so nobody walks: the server's choices alone are seen.
    world.time().timeScale = 0;  // the panel is gone, so nothing starts the clock again
    // Spawns a unit and gives it its side by calling the tagging method directly. The tags are, in
    // order, its own, that of enemy units and that of the enemy castle, so the two sides are
    // mirror images.
    auto place = [&](Vec3 at, bool ofHost) {
        GameObject* u = net.spawn("Multiplayer/Units/UnarmedKnight", at, Quat(1, 0, 0, 0), 1);
        host->RpcAddTags(u, ofHost ? "Player 1 unit" : "Player 2 unit",
                         ofHost ? "Player 2 unit" : "Player 1 unit",
                         ofHost ? "Player 2 castle" : "Player 1 castle", Color(1, 1, 1, 1));
        return u->getComponent<CharacterMultiplayer>();
    };
    // The enemies stand 5 and 3 units from where the unit will appear. The farther one is spawned
    // first, so picking the first in the list would fail the test.
    CharacterMultiplayer* farther = place({5, 0, 20}, false);
    CharacterMultiplayer* nearer = place({3, 0, 20}, false);
    frames(3);  // both enemies in the battle before the unit looks
    CharacterMultiplayer* unit = place({0, 0, 20}, true);
    ASSERT_TRUE(until([&] { return unit->currentTarget.get() != nullptr; }));
    EXPECT_EQ(unit->currentTarget.get(), &nearer->gameObject());
    // A nearer enemy later changes nothing while the target lives.
    CharacterMultiplayer* closest = place({1, 0, 20}, false);
    frames(12);
    EXPECT_EQ(unit->currentTarget.get(), &nearer->gameObject());
    // With the target gone, the candidates are at 1 and 5 units, so the new choice must be the one
    // at 1.
    world.destroy(nearer->gameObject());
    ASSERT_TRUE(until([&] { return unit->currentTarget.get() == &closest->gameObject(); }));
    EXPECT_NE(farther, nullptr);
    EXPECT_TRUE(until([&] { return unit->destination == CharacterMultiplayer::Fight; }));
}

// The way a player takes: the battle scene's Two players button, then the connection menu.
class MenuPath : public TwoPlayerHost {
protected:
    // Fatal assertions leave just this helper, not the test that called it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    void openMenu() {
        net.config().bindAddress = "127.0.0.1";
        world.prefs().setInt("AGREED_START_POLICY", 1);
        ASSERT_TRUE(world.loadSceneNow("Game"));
        // One frame lets the freshly loaded scene start up before its button is looked for.
        world.step(1.0f / 60.0f);
        ASSERT_NE(world.find("Two players button"), nullptr);
        click("Two players button");
        ASSERT_EQ(world.sceneName(), "Connect");
    }
    // The four frames afterwards give the click time to take effect, scene change included, before
    // the caller looks at the result.
    void click(const std::string& name) {
        ASSERT_TRUE(world.system<EventSystem>().click(world, name)) << name;
        for (int i = 0; i < 4; ++i)
            world.step(1.0f / 60.0f);
    }
    // Five erasures are enough to empty the field, since a port has at most five digits (65535).
    // Port 7801 is then entered as "Key 7", "Key 8", "Key 0", "Key 1".
    void typePort(std::uint16_t port) {
        click("Port field");
        for (int i = 0; i < 5; ++i)
            click("Key erase");
        for (char digit : std::to_string(port))
            click("Key " + std::string(1, digit));
    }
    std::string text(const char* name) {
        GameObject* o = world.find(name);
        Text* t = o ? o->getComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : "<none>";
    }
};

TEST_F(MenuPath, TheTwoPlayersButtonLeadsThroughTheMenuToTheBattle) {
    ASSERT_NO_FATAL_FAILURE(openMenu());
    // A free port typed into the menu's field: anything may hold the players' default one.
    const std::uint16_t port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    ASSERT_NO_FATAL_FAILURE(typePort(port));
    click("Host button");
    ASSERT_TRUE(until([&] { return localManager() != nullptr; }));
    EXPECT_EQ(world.sceneName(), "Multiplayer");
    EXPECT_TRUE(net.isHost());
    EXPECT_EQ(net.port(), port);
    EXPECT_NE(world.find("Connection"), nullptr);  // waiting for the second player
    // The result panel's way back ends the game and opens the menu again.
    world.find("Session")->getComponent<ConnectionWatch>()->backToMenu();
    // backToMenu() is followed by one frame, by the end of which the scene must have changed and
    // the host stopped.
    world.step(1.0f / 60.0f);
    EXPECT_EQ(world.sceneName(), "Connect");
    EXPECT_FALSE(net.isServer());
    EXPECT_TRUE(ConnectMenu::shown(world));
}

TEST_F(MenuPath, HostingOnAPortInUseSaysSoAndOpensTheMenuAgain) {
    // Lives until the end of the test, so its port stays taken during the failed attempt and the
    // later successful one.
    const HeldLoopbackPort taken;
    ASSERT_NE(taken.port(), 0);
    // The same sentence is expected twice: first in the notice, then in the status line of the
    // reopened menu.
    const std::string why =
        "Cannot host on port " + std::to_string(taken.port()) + ": it is already in use.";
    ASSERT_NO_FATAL_FAILURE(openMenu());
    ASSERT_NO_FATAL_FAILURE(typePort(taken.port()));
    click("Host button");
    ASSERT_TRUE(until([&] { return world.find(ConnectionWatch::kNoticeName) != nullptr; }));
    EXPECT_EQ(text(ConnectionWatch::kNoticeName), why);
    EXPECT_FALSE(net.isServer());
    ASSERT_TRUE(until([&] { return world.sceneName() == "Connect"; }, 10));
    world.step(1.0f / 60.0f);
    EXPECT_EQ(text("Status"), why);
    // Exactly one line, so an attempt repeated on every frame would fail here.
    EXPECT_EQ(linesNaming("the port is in use"), 1u);

    // A port that is free again starts the host.
    const std::uint16_t port = freeLoopbackPort();
    // The reopened menu is used as it stands: typePort() first erases whatever the field holds,
    // then enters the new port.
    ASSERT_NO_FATAL_FAILURE(typePort(port));
    click("Host button");
    ASSERT_TRUE(until([&] { return localManager() != nullptr; }));
    EXPECT_TRUE(net.isHost());
}

TEST(ArcherMultiplayerForce, PushesByDistanceAndHeight) {
    // The base case: 10 units apart at equal height gives 120 upwards and 550 forwards.
    EXPECT_EQ(ArcherMultiplayer::localForce({0, 0, 0}, {0, 0, 10}), Vec3(0, 120, 550));
    // The second point is 2 higher, and the z value keeps the distance at 10: sqrt(2 * 2 + 96) =
    // 10. The forward push therefore stays at 550, and the height alone raises the upward one from
    // 120 to 210.
    const Vec3 higher = ArcherMultiplayer::localForce({0, 1, 0}, {0, 3, std::sqrt(96.0f)});
    EXPECT_NEAR(higher.y, 210, 1e-3);
    EXPECT_NEAR(higher.z, 550, 1e-3);
}

}  // namespace
}  // namespace sl::test
