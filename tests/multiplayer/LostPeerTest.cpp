// What each player sees when the other side goes, or never lets it in.
#include <gtest/gtest.h>

#include <string>

#include "HostFixture.h"
#include "engine/Text.h"
#include "support/RawEnetPeer.h"
#include "units/Castle.h"

namespace sl::test {
namespace {

using LostPeer = TwoPlayerHost;

TEST_F(LostPeer, AfterTheHostHasStoppedTheResultStaysWithoutALineAFrame) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return world.find("Connection") == nullptr; }, 5));
    for (GameObject* piece : world.findGameObjectsWithTag("Player 2 castle"))
        piece->getComponent<Castle>()->lives = 0;
    ASSERT_TRUE(until([&] { return !net.isServer(); }, 5));
    EXPECT_TRUE(GameManagerMultiplayer::battleEnded);
    // The end condition still holds, frame after frame, with nobody left to tell.
    until([] { return false; }, 1);
    EXPECT_EQ(linesNaming("RpcEndBattle"), 0u);
    EXPECT_NE(world.find("Battle result"), nullptr);
}

// A client of the game in the two-player scene, joining a raw host.
class JoiningClient : public TwoPlayerHost {
protected:
    RawHost raw;

    bool join() {
        return MultiplayerNetwork::configure(world) && world.loadSceneNow("Multiplayer") &&
               net.startClient("127.0.0.1", raw.port());
    }
    // Frames until the menu is back; the notice's text as it showed.
    std::string noticeOnTheWayToTheMenu(double seconds) {
        std::string shown;
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * kSlowdown);
        while (std::chrono::steady_clock::now() < end && world.sceneName() != "Connect") {
            raw.service();
            world.step(1.0f / 60.0f);
            if (GameObject* notice = world.find(ConnectionWatch::kNoticeName)) {
                if (Text* text = notice->getComponentInChildren<Text>(true))
                    shown = text->text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return shown;
    }
};

TEST_F(JoiningClient, AHostThatNeverWelcomesSendsThePlayerBackToTheMenuWithANotice) {
    net.config().greetingMs = 800;
    ASSERT_TRUE(raw.valid());
    ASSERT_TRUE(join());
    const std::string notice = noticeOnTheWayToTheMenu(10);
    EXPECT_EQ(world.sceneName(), "Connect");
    EXPECT_EQ(notice, "The host at 127.0.0.1:" + std::to_string(raw.port()) +
                          " did not let this player in.");
    EXPECT_FALSE(net.isClientActive());
}

TEST_F(JoiningClient, ARefusedJoinShowsTheHostsReason) {
    ASSERT_TRUE(raw.valid());
    ASSERT_TRUE(join());
    // The host reads the greeting and refuses as a full game does.
    ASSERT_TRUE(until([&] {
        raw.service();
        return !raw.link().kinds.empty();
    }));
    NetWriter farewell;
    farewell.writePacked(kRawDisconnect);
    farewell.writePacked(static_cast<std::uint32_t>(NetDisconnectCause::Refused));
    farewell.writeString("The game is full: it takes 2 players.");
    raw.send(rawBatch({&farewell}));
    raw.disconnect(2);
    EXPECT_EQ(noticeOnTheWayToTheMenu(10), "The game is full: it takes 2 players.");
    EXPECT_EQ(world.sceneName(), "Connect");
}

}  // namespace
}  // namespace sl::test
