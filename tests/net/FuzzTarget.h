#pragma once

// The message reader under attack: one input is one packet, its first byte choosing where it
// goes (modulo 4): 0 to the host from a client that has greeted, 1 to a client its host has
// welcomed, 2 to the host from a connection that has not greeted yet, 3 to a client its host has
// not welcomed yet. Shared by the libFuzzer target (fuzz/) and the deterministic mutation pass
// that runs with the tests.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "net/MessageKind.h"
#include "net/NetFixture.h"

namespace sl::test {

enum class FuzzSide { Host = 0, Client = 1, HostBeforeGreeting = 2, ClientBeforeWelcome = 3 };

inline FuzzSide fuzzSide(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? FuzzSide::Host : static_cast<FuzzSide>(data[0] % 4);
}

// After the greeting: host (connection 1, player 1), client (connection 2, player 2) and a unit
// of the client's (object 3), all known on both sides. Before it: the host with a connection that
// has said nothing yet, or a client whose greeting the host has not read yet.
struct FuzzSession {
    MemoryPair pair;
    FuzzSide side;
    bool ready = false;
    explicit FuzzSession(FuzzSide s = FuzzSide::Host) : side(s) {
        pair.host.world.log().setStderrEnabled(false);
        pair.client.world.log().setStderrEnabled(false);
        if (side == FuzzSide::HostBeforeGreeting || side == FuzzSide::ClientBeforeWelcome) {
            if (!pair.host.net.startLocalHost())
                return;
            pair.connection =
                pair.host.net.acceptMemoryConnection([this](std::span<const std::uint8_t> p) {
                    pair.toClient.emplace_back(p.begin(), p.end());
                });
            if (side == FuzzSide::HostBeforeGreeting) {
                ready = pair.connection != 0 && pair.host.net.connections().size() == 1;
                return;
            }
            // The greeting goes out and waits, unread, while the input arrives.
            ready = pair.client.net.startMemoryClient([this](std::span<const std::uint8_t> p) {
                pair.toServer.emplace_back(p.begin(), p.end());
            }) && !pair.client.net.isClientConnected();
            return;
        }
        if (!pair.connect())
            return;
        if (!pair.host.net.spawn("NetTests/Unit", Vec3(1, 0, 1), Quat(1, 0, 0, 0), pair.connection))
            return;
        pair.exchange();
        ready = pair.client.net.objectCount() == 3;
    }
};

using FuzzBytes = std::vector<std::uint8_t>;

// Valid packets of every kind, named, with the side byte in front.
inline std::vector<std::pair<std::string, FuzzBytes>> fuzzSeeds() {
    auto packet = [](std::uint8_t side, std::initializer_list<NetWriter> messages) {
        FuzzBytes out{side};
        NetWriter batch;
        for (const NetWriter& m : messages) {
            batch.writePacked(static_cast<std::uint32_t>(m.size()));
            batch.writeBytes(m.bytes());
        }
        out.insert(out.end(), batch.bytes().begin(), batch.bytes().end());
        return out;
    };
    auto kind = [](MessageKind k) {
        NetWriter w;
        w.writePacked(static_cast<std::uint32_t>(k));
        return w;
    };
    NetWriter spawnUnit = kind(MessageKind::Command);
    spawnUnit.writePacked(TestPlayer::kCmdCmdSpawnUnit);
    spawnUnit.writePacked(2);
    spawnUnit.writeVec3(Vec3(3, 0, -4));
    spawnUnit.writePacked(1);
    NetWriter say = kind(MessageKind::Command);
    say.writePacked(TestPlayer::kCmdCmdSay);
    say.writePacked(2);
    say.writeString("hello");
    say.writeBool(true);
    say.writeFloat(2.5f);
    NetWriter goTo = kind(MessageKind::Command);
    goTo.writePacked(TestUnit::kCmdCmdGoToClickedPosition);
    goTo.writePacked(3);
    goTo.writeVec3(Vec3(7, 0, 7));
    NetWriter hello = kind(MessageKind::Hello);
    hello.writePacked(kNetProtocolVersion);
    hello.writePacked(0);
    NetWriter rpcAtServer = kind(MessageKind::Rpc);
    rpcAtServer.writePacked(TestPlayer::kRpcRpcSay);
    rpcAtServer.writePacked(2);
    rpcAtServer.writeString("x");

    NetWriter spawn = kind(MessageKind::Spawn);
    spawn.writePacked(100);
    spawn.writePacked(NetworkManager::templateIdOf("NetTests/Unit"));
    spawn.writeVec3(Vec3(1, 2, 3));
    spawn.writeQuat(Quat(1, 0, 0, 0));
    spawn.writePacked(2);
    spawn.writeByte(0);
    spawn.writeVec3(Vec3(0));
    spawn.writeVec3(Vec3(0));
    spawn.writeBool(false);
    NetWriter state = kind(MessageKind::State);
    state.writePacked(3);
    state.writePacked(5);
    state.writeVec3(Vec3(9, 0, 9));
    state.writeBool(true);
    NetWriter destroy = kind(MessageKind::Destroy);
    destroy.writePacked(3);
    NetWriter addTags = kind(MessageKind::Rpc);
    addTags.writePacked(TestPlayer::kRpcRpcAddTags);
    addTags.writePacked(2);
    addTags.writePacked(3);
    addTags.writeString("Player 2 unit");
    addTags.writeString("Player 1 unit");
    addTags.writeString("Player 1 castle");
    addTags.writeColor(Color(0, 0, 1, 1));
    NetWriter target = kind(MessageKind::Rpc);
    target.writePacked(TestUnit::kRpcRpcSetCurrentTarget);
    target.writePacked(3);
    target.writePacked(1);
    NetWriter welcome = kind(MessageKind::Welcome);
    welcome.writePacked(2);
    NetWriter farewell = kind(MessageKind::Disconnect);
    farewell.writePacked(1);
    farewell.writeString("The host stopped the game.");
    NetWriter cmdAtClient = kind(MessageKind::Command);
    cmdAtClient.writePacked(TestPlayer::kCmdCmdSay);
    cmdAtClient.writePacked(1);

    // The greeting of a client with the test classes, which the host accepts.
    NetClassRegistry classes;
    classes.add<TestPlayer>();
    classes.add<TestUnit>();
    NetWriter fullHello = kind(MessageKind::Hello);
    fullHello.writePacked(kNetProtocolVersion);
    fullHello.writePacked(static_cast<std::uint32_t>(classes.signatures().size()));
    for (const std::string& signature : classes.signatures())
        fullHello.writeString(signature);

    return {
        {"server-command-spawn-unit", packet(0, {spawnUnit})},
        {"server-command-say", packet(0, {say})},
        {"server-command-unit", packet(0, {goTo})},
        {"server-batch", packet(0, {say, goTo, spawnUnit})},
        {"server-hello", packet(0, {hello})},
        {"server-rpc", packet(0, {rpcAtServer})},
        {"client-spawn", packet(1, {spawn})},
        {"client-state", packet(1, {state})},
        {"client-destroy", packet(1, {destroy})},
        {"client-rpc-tags", packet(1, {addTags})},
        {"client-rpc-target", packet(1, {target})},
        {"client-welcome", packet(1, {welcome})},
        {"client-disconnect", packet(1, {farewell})},
        {"client-command", packet(1, {cmdAtClient})},
        {"client-batch", packet(1, {spawn, state, addTags, destroy})},
        {"early-server-hello", packet(2, {fullHello})},
        {"early-server-hello-then-command", packet(2, {fullHello, say})},
        {"early-server-command", packet(2, {spawnUnit})},
        {"early-client-welcome", packet(3, {welcome})},
        {"early-client-refused", packet(3, {farewell})},
        {"early-client-spawn", packet(3, {spawn})},
    };
}

// Feeds one input and runs a frame on both peers. Returns false when the host stopped serving
// its own client, which no packet of a client may cause.
inline bool fuzzMessage(FuzzSession& s, const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return true;
    const std::span<const std::uint8_t> packet(data + 1, size - 1);
    if (s.side == FuzzSide::Host || s.side == FuzzSide::HostBeforeGreeting)
        s.pair.host.net.receiveFromConnection(s.pair.connection, packet);
    else
        s.pair.client.net.receiveFromServer(packet);
    s.pair.exchange(1);
    return s.pair.host.net.isHost() && s.pair.host.net.connections().front() == 1 &&
           s.pair.host.net.localPlayer() != nullptr;
}

}  // namespace sl::test
