// The connection menu scene, driven through its widgets as a player would.
#include <gtest/gtest.h>

#include "engine/EventSystem.h"
#include "engine/InputSystem.h"
#include "engine/Text.h"
#include "game/GameTypes.h"
#include "net/ConnectMenu.h"
#include "net/NetFixture.h"

namespace sl::test {
namespace {

// Drives the connection menu headlessly: each test builds a world with the menu scene loaded,
// clicks or types into widgets by name, steps frames, and compares the texts on screen with the
// state of the network manager. Clicks go through the event system and typed digits through the
// input source, so the menu is reached only by the routes a player has, apart from the shown flag.
// Hosting and joining open real ports on the loopback address, so two devices in one test talk to
// each other only while both worlds are stepped.
struct MenuDevice {
    World world{WorldOptions{defaultAssetsDir(), 3}};
    // Taken from the world, so it must stay declared after it: members are initialised in
    // declaration order.
    NetworkManager& net = NetworkManager::of(world);
    MenuDevice() {
        world.log().setStderrLevel(LogLevel::Error);
        registerGameTypes(world.types());
        net.config().bindAddress = "127.0.0.1";
        EXPECT_TRUE(world.loadSceneNow("Connect"));
        // The menu on its own: hosting and joining stay here instead of opening the game's scene.
        if (ConnectMenu* menu = world.findObjectOfType<ConnectMenu>())
            menu->playScene.clear();
        world.step(1.0f / 60);
    }
    std::string text(const char* name) {
        GameObject* o = world.find(name);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // A failed assertion here ends only this helper; the calling test runs on. The frames after
    // the click let the menu act on it before the caller looks.
    void click(const char* name) {
        ASSERT_TRUE(world.system<EventSystem>().click(world, name)) << name;
        for (int i = 0; i < 3; ++i)
            world.step(1.0f / 60);
    }
    // One frame down and one frame up, so that a repeated digit, as in 7777, arrives as separate
    // presses.
    void press(const char* key) {
        world.system<InputSystem>().source().setKey(key, true);
        world.step(1.0f / 60);
        world.system<InputSystem>().source().setKey(key, false);
        world.step(1.0f / 60);
    }
    void typePort(std::uint16_t port) {
        click("Port field");
        // Five erases clear the longest port, 65535. The default 7777 needs four, and the one left
        // over finds an empty field and changes nothing.
        for (int i = 0; i < 5; ++i)
            click("Key erase");
        for (char ch : std::to_string(port)) {
            const std::string key(1, ch);
            press(key.c_str());
        }
        press("return");
    }
};

// Port 0 lets the system choose. The probe gives the port up before returning, so that a menu can
// then host on it.
std::uint16_t freePort() {
    Peer probe;
    probe.net.startHost(0);
    const std::uint16_t port = probe.net.port();
    probe.net.abandon();
    return port;
}

TEST(ConnectMenuTest, TheMenuShowsItsFieldsWithTheirDefaults) {
    MenuDevice d;
    for (const char* name :
         {"Host button", "Join button", "Back button", "Address field", "Port field", "Status"})
        EXPECT_NE(d.world.find(name), nullptr) << name;
    EXPECT_EQ(d.text("Address text"), "127.0.0.1");
    EXPECT_EQ(d.text("Port text"), "7777");
    EXPECT_EQ(d.text("Status"), "Host a game, or type the host's address and join.");
    EXPECT_EQ(d.text("Addresses"), "");
}

TEST(ConnectMenuTest, HostingAndJoiningThroughTheButtons) {
    const std::uint16_t port = freePort();
    MenuDevice host;
    host.typePort(port);
    EXPECT_EQ(host.text("Port text"), std::to_string(port));
    host.click("Host button");
    ASSERT_TRUE(host.net.isHost());
    EXPECT_EQ(host.net.port(), port);
    EXPECT_EQ(host.text("Status"),
              "Hosting on port " + std::to_string(port) + ": waiting for the second player.");
    // Only the loopback address is listed, since the device set it as the bind address.
    EXPECT_EQ(host.text("Addresses"),
              "This host can be joined at:\n127.0.0.1:" + std::to_string(port));

    MenuDevice client;
    client.typePort(port);
    client.click("Join button");
    ASSERT_TRUE(client.net.isClientActive());
    // One deadline serves both waits in this test: what the join uses up is no longer there for
    // the leave.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client.text("Status") != "Connected to the host." &&
           std::chrono::steady_clock::now() < deadline) {
        host.world.step(1.0f / 60);
        client.world.step(1.0f / 60);
    }
    EXPECT_EQ(client.text("Status"), "Connected to the host.");
    // The client may show its welcome before the host's menu has refreshed its own line, hence one
    // more host frame. The number is 2 because the host itself is connection 1.
    host.world.step(1.0f / 60);
    EXPECT_EQ(host.text("Status"), "A player joined (connection 2).");

    // Back to the battle scene: the connection ends and the host hears why.
    client.click("Back button");
    EXPECT_EQ(client.world.sceneName(), "Game");
    EXPECT_FALSE(client.net.isClientActive());
    while (host.text("Status") != "The player of connection 2 left." &&
           std::chrono::steady_clock::now() < deadline)
        host.world.step(1.0f / 60);
    EXPECT_EQ(host.text("Status"), "The player of connection 2 left.");
}

TEST(ConnectMenuTest, HostingOnAPortInUseSaysSo) {
    // Stays in scope for the whole test, which keeps the port taken while the menu tries it.
    Peer holder;
    ASSERT_TRUE(holder.net.startHost(0));
    MenuDevice d;
    d.typePort(holder.net.port());
    d.click("Host button");
    EXPECT_FALSE(d.net.isServer());
    EXPECT_EQ(d.text("Status"), "Cannot host on port " + std::to_string(holder.net.port()) +
                                    ": it is already in use.");
}

TEST(ConnectMenuTest, TheAddressIsTypedOnScreenAndABadOneIsRefused) {
    MenuDevice d;
    d.click("Address field");
    // Nine erases for the nine characters of 127.0.0.1. What remains is the caret, which the label
    // shows while the field is being edited.
    for (int i = 0; i < 9; ++i)
        d.click("Key erase");
    EXPECT_EQ(d.text("Address text"), "_");
    for (const char* key : {"Key 1", "Key 0", "Key dot", "Key 0"})
        d.click(key);
    EXPECT_EQ(d.text("Address text"), "10.0_");
    // Join is clicked with the field still open: the typed text counts without a return, and the
    // caret is not part of the address quoted in the status.
    d.click("Join button");
    EXPECT_EQ(d.text("Status"), "\"10.0\" is not an address to join.");
    EXPECT_FALSE(d.net.isClientActive());
}

TEST(ConnectMenuTest, ThePanelFollowsTheLayersMenuFlag) {
    MenuDevice d;
    ConnectMenu::setShown(d.world, false);
    // The flag is followed during a frame, so each change needs a step before looking. A hidden
    // panel's buttons are not found by name at all.
    d.world.step(1.0f / 60);
    EXPECT_EQ(d.world.find("Host button"), nullptr);
    ConnectMenu::setShown(d.world, true);
    d.world.step(1.0f / 60);
    EXPECT_NE(d.world.find("Host button"), nullptr);
}

TEST(ConnectMenuTest, TheMenuOpensAgainWithThePortAndAddressLastUsed) {
    const std::uint16_t port = freePort();
    MenuDevice d;
    d.typePort(port);
    d.click("Host button");
    ASSERT_TRUE(d.net.isHost());
    d.click("Back button");  // the game is over: the battle scene, then the menu once more
    ASSERT_FALSE(d.net.isServer());
    // Loading the scene again gives a fresh menu in the same world, so the port it shows must have
    // outlived the first menu.
    ASSERT_TRUE(d.world.loadSceneNow("Connect"));
    d.world.step(1.0f / 60);
    EXPECT_EQ(d.text("Port text"), std::to_string(port));
    EXPECT_EQ(d.text("Address text"), "127.0.0.1");

    // A port typed but never used to host or join is not kept.
    d.typePort(port == 40000 ? 40001 : 40000);
    ASSERT_TRUE(d.world.loadSceneNow("Connect"));
    d.world.step(1.0f / 60);
    EXPECT_EQ(d.text("Port text"), std::to_string(port));
}

}  // namespace
}  // namespace sl::test
