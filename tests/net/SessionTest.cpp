// Two real peers on 127.0.0.1: joining, players, spawning, calls, state, leaving.
#include <gtest/gtest.h>

#include "net/NetFixture.h"

namespace sl::test {
namespace {

// Looks at direct children only and returns null if none is named Camera. It goes through the
// transforms, so a camera that is switched off is found too, which the activeSelf checks depend
// on.
GameObject* camera(GameObject& player) {
    for (Transform* child : player.transform().children()) {
        if (child->gameObject().name() == "Camera")
            return &child->gameObject();
    }
    return nullptr;
}

TEST(SessionTest, HostAndClientEachGetAPlayerObjectWithTheCameraOnlyOnTheirOwn) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    Peer& host = pair.host;
    Peer& client = pair.client;
    EXPECT_TRUE(host.net.isHost());
    // The host's own client takes connection 1, so the first remote peer is number 2.
    EXPECT_EQ(host.net.connections(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(host.serverJoined, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(client.clientJoined, 1);
    EXPECT_EQ(client.net.localConnectionId(), 2u);

    // Both peers must hold both players, but the local start callback and the active camera belong
    // to the one player that the peer itself controls.
    for (Peer* p : {&host, &client}) {
        auto players = p->all<TestPlayer>();
        ASSERT_EQ(players.size(), 2u);
        TestPlayer* own = p->localPlayer();
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->isLocalPlayer());
        EXPECT_EQ(own->startedLocal, 1);
        for (TestPlayer* pl : players) {
            EXPECT_EQ(pl->startedClient, 1);
            ASSERT_NE(camera(pl->gameObject()), nullptr);
            EXPECT_EQ(camera(pl->gameObject())->activeSelf(), pl == own);
            if (pl != own) {
                EXPECT_FALSE(pl->isLocalPlayer());
                EXPECT_EQ(pl->startedLocal, 0);
            }
        }
    }
    // The same identities on both peers; the two players start on opposite halves.
    TestPlayer* hostOwn = host.localPlayer();
    TestPlayer* clientOwn = client.localPlayer();
    // Looking up the host's id on the client must give a player object there, since ids are what
    // ties the copies on two peers together.
    EXPECT_EQ(client.net.findObject(hostOwn->netId().value)->name(), "Player");
    EXPECT_NE(hostOwn->netId(), clientOwn->netId());
    // Only the sign of x is checked, which is enough to tell the halves apart without fixing the
    // exact start positions.
    EXPECT_LT(hostOwn->transform().position().x, 0);
    EXPECT_GT(clientOwn->transform().position().x, 0);
    EXPECT_EQ(client.net.findObject(hostOwn->netId().value)->transform().position(),
              hostOwn->transform().position());
    // Being server or client depends on the peer that holds the object, while authority depends on
    // who owns it: the client has it over its own player and not over its copy of player 1.
    EXPECT_TRUE(hostOwn->isServer());
    EXPECT_FALSE(clientOwn->isServer());
    EXPECT_TRUE(clientOwn->isClient());
    EXPECT_TRUE(clientOwn->hasAuthority());
    EXPECT_FALSE(client.player(1)->hasAuthority());
    EXPECT_EQ(hostOwn->startedServer, 1);
}

TEST(SessionTest, ClientCommandSpawnsAUnitThatBothPeersSeeTaggedByTheRemoteCall) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    Peer& host = pair.host;
    Peer& client = pair.client;
    client.localPlayer()->sendCommand(TestPlayer::kCmdCmdSpawnUnit, Vec3(12, 0, -3), 4);
    // The spawn and the remote call are separate effects on two peers, so the wait covers all
    // three results before any of them is read.
    ASSERT_TRUE(waitUntil({&host, &client}, [&] {
        return client.all<TestUnit>().size() == 1 && client.localPlayer()->tags.size() == 1 &&
               host.player(2)->tags.size() == 1;
    }));
    TestPlayer* serverCopy = host.player(2);
    // The 4 passed as the command's last argument arrives unchanged on the server's copy of the
    // player.
    EXPECT_EQ(serverCopy->spawnedUnits, (std::vector<int>{4}));
    // The remote call ran on each peer's copy of the client's player, the host's own included.
    EXPECT_EQ(client.localPlayer()->tags[0], "Player 2 unit/Player 1 unit/Player 1 castle");
    EXPECT_EQ(serverCopy->tags.size(), 1u);
    EXPECT_EQ(client.localPlayer()->lastColor, Color(0, 0, 1, 1));
    TestUnit* copy = client.all<TestUnit>()[0];
    TestUnit* original = host.all<TestUnit>()[0];
    EXPECT_EQ(copy->netId(), original->netId());
    EXPECT_EQ(copy->transform().position(), Vec3(12, 0, -3));
    EXPECT_EQ(copy->gameObject().tag(), "Player 2 unit");
    EXPECT_EQ(original->gameObject().tag(), "Player 2 unit");
    // The unit belongs to connection 2, whose command caused the spawn. That gives the client
    // authority over it, without which the next command would not be sent.
    EXPECT_EQ(copy->ownerConnection(), 2u);
    EXPECT_TRUE(copy->hasAuthority());

    // The client's command through its own unit changes replicated variables on the server,
    // which come back to the client.
    copy->sendCommand(TestUnit::kCmdCmdGoToClickedPosition, Vec3(5, 0, 5));
    // The flag starts false and is not set locally, so seeing it true on the copy means the
    // server's change has made the round trip.
    ASSERT_TRUE(waitUntil({&host, &client}, [&] { return copy->goingToClickedPos; }));
    EXPECT_EQ(copy->clickedPosition, Vec3(5, 0, 5));
    EXPECT_EQ(original->clickedPosition, Vec3(5, 0, 5));

    // Destroyed by the server: gone on both.
    host.world.destroy(original->gameObject());
    // Destroying the object through the host's world is enough: no separate network call is made,
    // and the removal still reaches the client.
    ASSERT_TRUE(waitUntil({&host, &client}, [&] { return client.all<TestUnit>().empty(); }));
    EXPECT_TRUE(host.all<TestUnit>().empty());
    // What remains on the client is the two player objects.
    EXPECT_EQ(client.net.objectCount(), 2u);
}

TEST(SessionTest, OnTheHostACommandRunsAtOnceAndARemoteCallWhenItsOwnClientReadsIt) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    Peer& host = pair.host;
    Peer& client = pair.client;
    TestPlayer* own = host.localPlayer();
    // There is no step between this call and the check, so the command body must have run before
    // sendCommand returned. The bool adds the exclamation mark and the float is appended, giving
    // "hello!3"; with false and 1 the result is "fine1".
    own->sendCommand(TestPlayer::kCmdCmdSay, "hello", true, 3.0f);
    EXPECT_EQ(own->said, (std::vector<std::string>{"hello!3"}));

    own->sendRpc(TestPlayer::kRpcRpcSay, "to all");
    // Even on the host a remote call is not run in place. It waits until the host's own client
    // reads it, so the host sees it in the same way as a remote peer.
    EXPECT_TRUE(own->heard.empty());
    ASSERT_TRUE(waitUntil({&host, &client}, [&] {
        return own->heard.size() == 1 && client.player(1)->heard.size() == 1;
    }));
    EXPECT_EQ(client.player(1)->heard[0], "to all");
}

TEST(SessionTest, CallsFromTheWrongSideOrWithoutAuthorityAreRefusedAndNothingRuns) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    Peer& host = pair.host;
    Peer& client = pair.client;
    // The client's copy of the host's player: no authority, nothing leaves.
    client.player(1)->sendCommand(TestPlayer::kCmdCmdSay, "sneaky", false, 0.0f);
    // Checked without stepping either peer, because the refusal happens on the sending side as
    // part of the call.
    EXPECT_TRUE(client.log.contains("CmdSay not sent: this player has no authority"));
    // A remote call from a client.
    client.localPlayer()->sendRpc(TestPlayer::kRpcRpcSay, "from client");
    EXPECT_TRUE(client.log.contains("RPC Function RpcSay called on client."));
    // Arguments that do not match the declaration.
    client.localPlayer()->sendCommand(TestPlayer::kCmdCmdSay, "x", 1, 2.0f);
    // The int 1 is not converted to bool: argument types must match the declaration exactly.
    EXPECT_TRUE(
        client.log.contains("CmdSay takes (string, bool, float), not (string, int, float)"));
    client.localPlayer()->sendCommand(TestPlayer::kCmdCmdSay, "fine", false, 1.0f);
    // A valid command sent after the refused ones gives those a chance to show up. The list must
    // then hold just "fine1", so neither "sneaky" nor "x" got through.
    ASSERT_TRUE(waitUntil({&host, &client}, [&] { return !host.player(2)->said.empty(); }));
    EXPECT_EQ(host.player(2)->said, (std::vector<std::string>{"fine1"}));
    EXPECT_TRUE(host.player(1)->said.empty());
    EXPECT_TRUE(host.localPlayer()->heard.empty());
}

TEST(SessionTest, ASpawnOfAnUnregisteredTemplateIsRefused) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    // The template is refused with a null result and a log entry, and nothing may be left behind
    // in the world.
    EXPECT_EQ(pair.host.net.spawn("NetTests/Unlisted", Vec3(0)), nullptr);
    EXPECT_TRUE(pair.host.log.contains("\"NetTests/Unlisted\" is not registered as spawnable"));
    EXPECT_EQ(pair.host.world.find("Unlisted"), nullptr);
    // This template is registered, so the refusal here comes from the missing server role and not
    // from the name.
    EXPECT_EQ(pair.client.net.spawn("NetTests/Unit", Vec3(0)), nullptr);
    EXPECT_TRUE(pair.client.log.contains("without an active server"));
}

TEST(SessionTest, ALateJoinerSeesObjectsWithTheirCurrentState) {
    Peer host;
    // Port 0 lets the system pick a free port, which is then read back with port(); this keeps
    // test runs from colliding on a fixed number.
    ASSERT_TRUE(host.net.startHost(0));
    GameObject* unit = host.net.spawn("NetTests/Unit", Vec3(1, 2, 3));
    ASSERT_NE(unit, nullptr);
    auto* u = unit->getComponent<TestUnit>();
    u->syncSet(u->currentTargetPosition, Vec3(9, 9, 9), 2u);
    // Steps the host before anyone joins, so the change is no longer pending. The joiner can then
    // learn the value only from the full first state, not from a later dirty mask.
    host.step();
    Peer client;
    ASSERT_TRUE(client.net.startClient("127.0.0.1", host.net.port()));
    ASSERT_TRUE(waitUntil({&host, &client}, [&] { return client.all<TestUnit>().size() == 1; }));
    EXPECT_EQ(client.all<TestUnit>()[0]->currentTargetPosition, Vec3(9, 9, 9));
    EXPECT_EQ(client.all<TestUnit>()[0]->transform().position(), Vec3(1, 2, 3));
}

TEST(SessionTest, AThirdPlayerIsRefusedWithAReasonAndTheOthersPlayOn) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    Peer third;
    ASSERT_TRUE(third.net.startClient("127.0.0.1", pair.host.net.port()));
    // All three peers must be stepped: the refusal is made by the host and has to travel to the
    // third peer.
    ASSERT_TRUE(
        waitUntil({&pair.host, &pair.client, &third}, [&] { return !third.clientLeft.empty(); }));
    EXPECT_EQ(third.clientLeft[0].cause, NetDisconnectCause::Refused);
    EXPECT_EQ(third.clientLeft[0].reason, "The game is full: it takes 2 players.");
    EXPECT_FALSE(third.net.isClientActive());
    // A refused peer goes straight to clientLeft, so code that reacts to leaving must not assume
    // that a join came first.
    EXPECT_EQ(third.clientJoined, 0);
    // The two are the host's own client and the first remote peer; the refused one is not counted.
    EXPECT_EQ(pair.host.net.connections().size(), 2u);
    EXPECT_TRUE(pair.client.net.isClientConnected());
    // A full command trip shows that the accepted connection still works, which the connected flag
    // alone would not prove.
    pair.client.localPlayer()->sendCommand(TestPlayer::kCmdCmdSay, "still here", false, 0.0f);
    EXPECT_TRUE(
        waitUntil({&pair.host, &pair.client}, [&] { return !pair.host.player(2)->said.empty(); }));
}

TEST(SessionTest, PeersWhoseReplicatedClassesDifferAreRefusedNamingTheDifference) {
    Peer host;
    Peer client(true);  // lacks TestUnit
    ASSERT_TRUE(host.net.startHost(0));
    ASSERT_TRUE(client.net.startClient("127.0.0.1", host.net.port()));
    // The client leaves through the same callback as in other refusals, so the reason text is what
    // tells the player which class differs.
    ASSERT_TRUE(waitUntil({&host, &client}, [&] { return !client.clientLeft.empty(); }));
    EXPECT_EQ(client.clientLeft[0].cause, NetDisconnectCause::Refused);
    EXPECT_EQ(
        client.clientLeft[0].reason,
        "The game versions differ: replicated class TestUnit is missing on the joining player.");
    EXPECT_TRUE(host.log.contains("refused connection 2"));
    // The refused peer was given number 2 in the log but must not stay in the list, which holds
    // the host's own client alone.
    EXPECT_EQ(host.net.connections(), (std::vector<std::uint32_t>{1}));
}

TEST(SessionTest, StoppingTheHostTellsTheClientWhyAndRemovesItsCopies) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    pair.host.net.stop();
    EXPECT_FALSE(pair.host.net.isServer());
    EXPECT_FALSE(pair.host.net.isClientActive());
    // The host's own client is told during stop(), before any further step, so this can be
    // asserted directly while the remote client has to be waited for.
    ASSERT_EQ(pair.host.clientLeft.size(), 1u);
    EXPECT_EQ(pair.host.clientLeft[0].cause, NetDisconnectCause::Stopped);
    ASSERT_TRUE(
        waitUntil({&pair.host, &pair.client}, [&] { return !pair.client.clientLeft.empty(); }));
    // The client reports Stopped with the host's text rather than TimedOut, so the host must have
    // told it before going silent.
    EXPECT_EQ(pair.client.clientLeft[0].cause, NetDisconnectCause::Stopped);
    EXPECT_EQ(pair.client.clientLeft[0].reason, "The host stopped the game.");
    EXPECT_TRUE(waitUntil({&pair.client}, [&] { return pair.client.all<TestPlayer>().empty(); }));
    // The host keeps its own objects; calls now meet the no-peer texts.
    ASSERT_EQ(pair.host.all<TestPlayer>().size(), 2u);
    // After stopping, this peer is neither server nor client, so a command and a remote call each
    // end in a log entry instead of running.
    pair.host.all<TestPlayer>()[0]->sendCommand(TestPlayer::kCmdCmdSay, "late", false, 0.0f);
    EXPECT_TRUE(pair.host.log.contains("Command function CmdSay called on server."));
    pair.host.all<TestPlayer>()[0]->sendRpc(TestPlayer::kRpcRpcSay, "late");
    EXPECT_TRUE(pair.host.log.contains("RPC Function RpcSay called on client."));
}

TEST(SessionTest, AClientThatLeavesIsNoticedAndItsPlayerObjectGoesOnBothPeers) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    pair.client.net.stop();
    // The leaving side hears of its own departure at once, without a step.
    ASSERT_EQ(pair.client.clientLeft.size(), 1u);
    EXPECT_EQ(pair.client.clientLeft[0].cause, NetDisconnectCause::Stopped);
    ASSERT_TRUE(
        waitUntil({&pair.host, &pair.client}, [&] { return !pair.host.serverLeft.empty(); }));
    EXPECT_EQ(pair.host.serverLeft[0], 2u);
    // One departure has two causes depending on the side: Stopped for the client that called
    // stop(), Left for the host that saw it go.
    EXPECT_EQ(pair.host.serverReasons[0].cause, NetDisconnectCause::Left);
    // Waited for separately, since the callback having run does not by itself mean that the player
    // object is already gone.
    EXPECT_TRUE(waitUntil({&pair.host}, [&] { return pair.host.all<TestPlayer>().size() == 1; }));
}

TEST(SessionTest, APeerThatVanishesTimesOutOnTheOtherSide) {
    {
        LoopbackPair pair;
        ASSERT_TRUE(pair.connect());
        // abandon() ends the peer without a farewell, unlike stop(), so the host can notice only
        // through silence. The wait gets an explicit limit of 10 to leave room for the timeout.
        pair.client.net.abandon();
        ASSERT_TRUE(waitUntil(
            {&pair.host}, [&] { return !pair.host.serverLeft.empty(); }, 10));
        EXPECT_EQ(pair.host.serverReasons[0].cause, NetDisconnectCause::TimedOut);
        EXPECT_TRUE(pair.host.log.contains("timed out"));
        // Losing a client must not end the host's session.
        EXPECT_TRUE(pair.host.net.isServer());
    }
    {
        LoopbackPair pair;
        ASSERT_TRUE(pair.connect());
        // The same in the other direction: here the client loses its host and gets a reason text
        // it can show.
        pair.host.net.abandon();
        ASSERT_TRUE(waitUntil(
            {&pair.client}, [&] { return !pair.client.clientLeft.empty(); }, 10));
        EXPECT_EQ(pair.client.clientLeft[0].cause, NetDisconnectCause::TimedOut);
        EXPECT_EQ(pair.client.clientLeft[0].reason, "The connection to the host timed out.");
    }
}

TEST(SessionTest, JoiningAnAddressWhereNoHostListensEndsWithAReason) {
    Peer probe;
    // Hosting for a moment is a way to obtain a port number that was free on this machine, instead
    // of guessing one.
    ASSERT_TRUE(probe.net.startHost(0));
    const std::uint16_t port = probe.net.port();
    probe.net.abandon();  // the port is free again and nobody answers there
    Peer client;
    // Shortens the wait for an answer to 800 ms, and is set before startClient so that it applies
    // to this attempt.
    client.net.config().timeoutMs = 800;
    // Starting succeeds although nobody answers, because the attempt has only begun. The failure
    // arrives later through clientLeft.
    ASSERT_TRUE(client.net.startClient("127.0.0.1", port));
    ASSERT_TRUE(waitUntil(
        {&client}, [&] { return !client.clientLeft.empty(); }, 10));
    EXPECT_EQ(client.clientLeft[0].cause, NetDisconnectCause::Unreachable);
    // A malformed address, by contrast, is rejected at once by the return value.
    EXPECT_FALSE(client.net.startClient("not an address", 1));
    EXPECT_TRUE(client.log.contains("is not an IPv4 address"));
}

TEST(SessionTest, HostingOrJoiningInASceneStartsOnceTheSceneHasLoaded) {
    Peer host;
    // A true result means that the start was accepted, not that the host is running: isServer()
    // stays false until the step that loads the scene.
    ASSERT_TRUE(host.net.startHostIn("Arena", 0));
    EXPECT_FALSE(host.net.isServer());
    host.step();
    EXPECT_EQ(host.world.sceneName(), "Arena");
    ASSERT_TRUE(host.net.isHost());
    Peer client;
    ASSERT_TRUE(client.net.startClientIn("Arena", "127.0.0.1", host.net.port()));
    // The connection, both objects and the host's local start are reached at different moments, so
    // the wait asks for all of them before the checks below.
    ASSERT_TRUE(waitUntil({&host, &client}, [&] {
        return client.net.isClientConnected() && client.net.objectCount() == 2 &&
               host.localPlayer() && host.localPlayer()->startedLocal == 1;
    }));
    // The players were made in the new scene, so its load did not sweep them away.
    EXPECT_EQ(client.world.sceneName(), "Arena");
    EXPECT_NE(client.world.find("Ground"), nullptr);
    EXPECT_EQ(host.all<TestPlayer>().size(), 2u);
    EXPECT_EQ(client.localPlayer()->startedLocal, 1);
}

}  // namespace
}  // namespace sl::test
