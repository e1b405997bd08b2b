/*
 * Supplies the network tests with two replicated classes and with peers to run them on, joined
 * either by loopback sockets or by queues of packets. The classes record the calls and start
 * events they receive, and each peer records its connection events, so a test acts on one side and
 * reads the result on the other. A pair is used only after its connect() has returned true. From
 * then on a socket pair advances in real time through waitUntil(), while a memory pair carries its
 * packets only inside exchange(), which lets a test inspect, drop or inject them in between.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/LogCapture.h"
#include "engine/World.h"
#include "net/NetClass.h"
#include "net/NetTypes.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"

namespace sl::test {

// A player object's behaviour with one command and one remote call of each shape the game uses.
class TestPlayer : public NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "TestPlayer";
    // MessageTest.cpp also spells out this id and the next as packed bytes, so a change here has
    // to be made there too.
    static constexpr std::uint32_t kCmdCmdSpawnUnit = 0xA546AAA9;
    static constexpr std::uint32_t kRpcRpcAddTags = 0xF92BC14E;
    static constexpr std::uint32_t kCmdCmdSay = 0x00001234;
    static constexpr std::uint32_t kRpcRpcSay = 0x00005678;
    static void netReflect(NetClassBuilder<TestPlayer>& n) {
        // The names given here appear in the log texts that the tests search for, such as "Command
        // CmdSpawnUnit called on client."
        n.command("CmdSpawnUnit", kCmdCmdSpawnUnit, &TestPlayer::CmdSpawnUnit);
        n.rpc("RpcAddTags", kRpcRpcAddTags, &TestPlayer::RpcAddTags);
        n.command("CmdSay", kCmdCmdSay, &TestPlayer::CmdSay);
        n.rpc("RpcSay", kRpcRpcSay, &TestPlayer::RpcSay);
    }

    void CmdSpawnUnit(Vec3 position, int unit) {
        // Recorded before the spawn, so the list shows that the command ran even if no object was
        // made.
        spawnedUnits.push_back(unit);
        // Passing the caller's connection makes the new unit belong to the player who sent the
        // command, who may then command it.
        GameObject* made =
            network()->spawn("NetTests/Unit", position, Quat(1, 0, 0, 0), ownerConnection());
        if (made)
            sendRpc(kRpcRpcAddTags, made, "Player 2 unit", "Player 1 unit", "Player 1 castle",
                    Color(0, 0, 1, 1));
    }
    void RpcAddTags(GameObject* unit, std::string tag, std::string attackTag,
                    std::string attackCastleTag, Color color) {
        // The reference can be null, for which the tag is skipped. The call is recorded either
        // way, as one string such as "Player 2 unit/Player 1 unit/Player 1 castle".
        if (unit)
            unit->setTag(tag);
        tags.push_back(tag + "/" + attackTag + "/" + attackCastleTag);
        lastColor = color;
    }
    void CmdSay(std::string text, bool loud, float volume) {
        // Any finite float may arrive: keep the conversion defined.
        const float shown = std::clamp(volume, -1000.0f, 1000.0f);
        // The volume is cut to a whole number: "hello", true and 2.5 are recorded as "hello!2".
        said.push_back(text + (loud ? "!" : "") + std::to_string(static_cast<int>(shown)));
    }
    void RpcSay(std::string text) { heard.push_back(text); }

    void onStartServer() override { ++startedServer; }
    void onStartClient() override { ++startedClient; }
    void onStartLocalPlayer() override { ++startedLocal; }

    std::vector<int> spawnedUnits;
    std::vector<std::string> tags;
    std::vector<std::string> said;
    std::vector<std::string> heard;
    Color lastColor{0};
    // Counters instead of flags, so that a start event delivered twice shows up as 2.
    int startedServer = 0;
    int startedClient = 0;
    int startedLocal = 0;
};

// A unit with three replicated variables (bits 1, 2, 4) and a command of its own.
class TestUnit : public NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "TestUnit";
    static constexpr std::uint32_t kCmdCmdGoToClickedPosition = 0xFEBF2BDC;
    static constexpr std::uint32_t kRpcRpcSetCurrentTarget = 0x9DBBB3EF;
    static void netReflect(NetClassBuilder<TestUnit>& n) {
        // The order of these calls gives the variables their bits: 1, 2 and 4. The masks passed to
        // syncSet() below must follow any change to it.
        n.var("clickedPosition", &TestUnit::clickedPosition)
            .var("currentTargetPosition", &TestUnit::currentTargetPosition)
            .var("goingToClickedPos", &TestUnit::goingToClickedPos);
        n.command("CmdGoToClickedPosition", kCmdCmdGoToClickedPosition,
                  &TestUnit::CmdGoToClickedPosition);
        n.rpc("RpcSetCurrentTarget", kRpcRpcSetCurrentTarget, &TestUnit::RpcSetCurrentTarget);
    }
    void CmdGoToClickedPosition(Vec3 position) {
        // Marks bit 4 here and bit 1 on the next line, so the two changes together give the mask
        // 5.
        syncSet(goingToClickedPos, true, 4);
        syncSet(clickedPosition, position, 1);
    }
    void RpcSetCurrentTarget(NetId id) { target = id; }

    Vec3 clickedPosition{0};
    Vec3 currentTargetPosition{0};
    bool goingToClickedPos = false;
    NetId target;
};

// One device: a world with the layer and the test classes registered.
struct Peer {
    explicit Peer(bool extraClass = false)
        : world(WorldOptions{std::string(SIEGELINE_TEST_DATA) + "/net", 7}),
          net(NetworkManager::of(world)),
          log(world.log()) {
        // Warnings are expected in many tests and are checked through the capture, so only errors
        // go to stderr.
        world.log().setStderrLevel(LogLevel::Error);
        registerNetTypes(world.types());
        world.types().add<TestPlayer>();
        world.types().add<TestUnit>();
        net.registerClass<TestPlayer>();
        // Passing true registers one class fewer with the network layer, although TestUnit stays
        // known to the world. Such a peer differs from a default one in its networked classes.
        if (!extraClass)
            net.registerClass<TestUnit>();
        net.setPlayerTemplate("NetTests/Player");
        net.registerSpawnable("NetTests/Unit");
        net.registerSpawnable("NetTests/Effect");
        net.config().bindAddress = "127.0.0.1";
        // Shorter than the five seconds waitUntil() allows by default, so a test can wait for a
        // timeout to happen.
        net.config().timeoutMs = 1500;
        // These callbacks capture this, so a peer has to stay at its address once it is built.
        net.callbacks().serverConnected = [this](std::uint32_t c) { serverJoined.push_back(c); };
        net.callbacks().serverDisconnected = [this](std::uint32_t c, const NetDisconnect& d) {
            // Both lists grow together: the same index in serverLeft and serverReasons describes
            // the same disconnect.
            serverLeft.push_back(c);
            serverReasons.push_back(d);
        };
        net.callbacks().clientConnected = [this] { ++clientJoined; };
        net.callbacks().clientDisconnected = [this](const NetDisconnect& d) {
            clientLeft.push_back(d);
        };
    }

    // Simulated time advances by a fixed sixtieth of a second, however much real time has passed.
    void step() { world.step(1.0f / 60.0f); }

    template <class T>
    std::vector<T*> all() {
        return world.findObjectsOfType<T>();
    }
    TestPlayer* localPlayer() {
        GameObject* o = net.localPlayer();
        return o ? o->getComponent<TestPlayer>() : nullptr;
    }
    TestPlayer* player(std::uint32_t connection) {
        GameObject* o = net.playerObject(connection);
        return o ? o->getComponent<TestPlayer>() : nullptr;
    }

    // Must stay ahead of net and log, which are initialised from it: members are built in the
    // order of their declaration and destroyed in reverse.
    World world;
    NetworkManager& net;
    LogCapture log;
    std::vector<std::uint32_t> serverJoined;
    std::vector<std::uint32_t> serverLeft;
    std::vector<NetDisconnect> serverReasons;
    int clientJoined = 0;
    std::vector<NetDisconnect> clientLeft;
};

// Steps every peer until the condition holds or the time runs out.
inline bool waitUntil(std::initializer_list<Peer*> peers, const std::function<bool()>& condition,
                      double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (Peer* p : peers)
            p->step();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A last check after the deadline, which is also the only one if the time allowed is zero.
    return condition();
}

// A host and a client on 127.0.0.1 over a free port, connected.
struct LoopbackPair {
    Peer host;
    Peer client;
    bool connect() {
        // Port 0 lets the system choose a free one; the client then asks the host which it got.
        if (!host.net.startHost(0))
            return false;
        if (!client.net.startClient("127.0.0.1", host.net.port()))
            return false;
        return waitUntil({&host, &client}, [&] {
            // The two objects are the players of both sides.
            if (!client.net.isClientConnected() || client.net.objectCount() != 2)
                return false;
            // The host's own client has read of both players too.
            const auto players = host.all<TestPlayer>();
            return players.size() == 2 && players[0]->startedClient == 1 &&
                   players[1]->startedClient == 1;
        });
    }
};

// A host without a socket and a client whose packets the test carries by hand.
struct MemoryPair {
    // Before the peers: they may still send while they go.
    std::deque<std::vector<std::uint8_t>> toClient;
    std::deque<std::vector<std::uint8_t>> toServer;
    Peer host;
    Peer client;
    std::uint32_t connection = 0;

    bool connect() {
        if (!host.net.startLocalHost())
            return false;
        // The sender only queues a copy of the packet. Delivery waits for exchange(), so neither
        // side receives while it is in the middle of sending.
        connection = host.net.acceptMemoryConnection(
            [this](std::span<const std::uint8_t> p) { toClient.emplace_back(p.begin(), p.end()); });
        if (!client.net.startMemoryClient([this](std::span<const std::uint8_t> p) {
                toServer.emplace_back(p.begin(), p.end());
            }))
            return false;
        exchange();
        return client.net.isClientConnected();
    }
    // Steps both worlds, carrying packets both ways, a few times over.
    void exchange(int rounds = 3) {
        // Within a round the client sends first, then the host reads, steps and sends, then the
        // client reads and steps. A command and what the host sends in answer during its step can
        // thus both arrive in one round.
        for (int i = 0; i < rounds; ++i) {
            client.net.flush();
            while (!toServer.empty()) {
                // The packet leaves the queue before it is delivered, so handling it may append
                // new ones, and the loop carries those in the same pass.
                auto p = std::move(toServer.front());
                toServer.pop_front();
                host.net.receiveFromConnection(connection, p);
            }
            host.step();
            while (!toClient.empty()) {
                auto p = std::move(toClient.front());
                toClient.pop_front();
                client.net.receiveFromServer(p);
            }
            client.step();
        }
    }
};

}  // namespace sl::test
