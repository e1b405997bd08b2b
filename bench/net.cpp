// The networking layer: cost of each message kind through the layer (encode on the sender, decode
// and handler on the receiver), and the bytes a battle-sized state stream puts on the wire.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <fstream>
#include <thread>

#include "game/GameTypes.h"
#include "multiplayer/MultiplayerNetwork.h"

#include "net/FuzzTarget.h"
#include "net/NetFixture.h"

namespace {

using namespace sl;
using namespace sl::test;

using Packets = std::deque<std::vector<std::uint8_t>>;

// Sending a command: checks, encoding and framing into the batch, on the client.
void BM_CommandEncode(benchmark::State& state) {
    MemoryPair pair;
    pair.connect();
    TestPlayer* own = pair.client.localPlayer();
    int n = 0;
    for (auto _ : state) {
        own->sendCommand(TestPlayer::kCmdCmdSpawnUnit, Vec3(1.5f, 0, -2), 3);
        if (++n % 256 == 0) {
            pair.client.net.flush();
            pair.toServer.clear();
        }
    }
}
BENCHMARK(BM_CommandEncode);

// Reading a batch of 64 commands on the server and running their (empty-bodied) handler.
void BM_CommandDecode(benchmark::State& state) {
    MemoryPair pair;
    pair.host.net.config().messagesPerSecond = 1e12;
    pair.host.net.config().messageBurst = 1e12;
    pair.connect();
    TestPlayer* own = pair.client.localPlayer();
    for (int i = 0; i < 64; ++i)
        own->sendCommand(TestPlayer::kCmdCmdSay, "go", true, 1.0f);
    pair.client.net.flush();
    const std::vector<std::uint8_t> packet = pair.toServer.back();
    TestPlayer* server = pair.host.player(pair.connection);
    for (auto _ : state) {
        pair.host.net.receiveFromConnection(pair.connection, packet);
        server->said.clear();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_CommandDecode);

// A remote call to the host's own client and one remote client.
void BM_RpcEncode(benchmark::State& state) {
    MemoryPair pair;
    pair.connect();
    TestPlayer* server = pair.host.player(pair.connection);
    GameObject* unit = pair.host.net.spawn("NetTests/Unit", Vec3(0));
    int n = 0;
    for (auto _ : state) {
        server->sendRpc(TestPlayer::kRpcRpcAddTags, unit, "Player 2 unit", "Player 1 unit",
                        "Player 1 castle", Color(0, 0, 1, 1));
        if (++n % 256 == 0) {
            state.PauseTiming();
            pair.host.net.flush();
            pair.host.net.pump();
            server->tags.clear();
            pair.toClient.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RpcEncode);

void BM_RpcDecode(benchmark::State& state) {
    MemoryPair pair;
    pair.connect();
    TestPlayer* server = pair.host.player(pair.connection);
    GameObject* unit = pair.host.net.spawn("NetTests/Unit", Vec3(0));
    pair.exchange();
    pair.toClient.clear();
    for (int i = 0; i < 64; ++i)
        server->sendRpc(TestPlayer::kRpcRpcAddTags, unit, "Player 2 unit", "Player 1 unit",
                        "Player 1 castle", Color(0, 0, 1, 1));
    pair.host.net.flush();
    const std::vector<std::uint8_t> packet = pair.toClient.back();
    TestPlayer* copy = pair.client.localPlayer();
    for (auto _ : state) {
        pair.client.net.receiveFromServer(packet);
        copy->tags.clear();
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_RpcDecode);

// Spawn on the server (the instance made from its template, then the message to both clients) and
// its destruction; the template's instantiation is most of it.
void BM_SpawnAndDestroyOnServer(benchmark::State& state) {
    MemoryPair pair;
    pair.connect();
    for (auto _ : state) {
        GameObject* o = pair.host.net.spawn("NetTests/Unit", Vec3(1, 0, 1));
        pair.host.world.destroy(*o);
        pair.host.step();
        pair.toClient.clear();
    }
}
BENCHMARK(BM_SpawnAndDestroyOnServer);

// The copy made by a client from a spawn message, and its removal by a destroy message.
void BM_SpawnAndDestroyOnClient(benchmark::State& state) {
    MemoryPair pair;
    pair.connect();
    std::uint32_t netId = 1000;
    const std::uint32_t templateId = NetworkManager::templateIdOf("NetTests/Unit");
    for (auto _ : state) {
        NetWriter spawn;
        spawn.writePacked(static_cast<std::uint32_t>(MessageKind::Spawn));
        spawn.writePacked(++netId);
        spawn.writePacked(templateId);
        spawn.writeVec3(Vec3(1, 0, 1));
        spawn.writeQuat(Quat(1, 0, 0, 0));
        spawn.writePacked(2);
        spawn.writeByte(0);
        spawn.writeVec3(Vec3(0));
        spawn.writeVec3(Vec3(0));
        spawn.writeBool(false);
        NetWriter destroy;
        destroy.writePacked(static_cast<std::uint32_t>(MessageKind::Destroy));
        destroy.writePacked(netId);
        NetWriter batch;
        batch.writePacked(static_cast<std::uint32_t>(spawn.size()));
        batch.writeBytes(spawn.bytes());
        batch.writePacked(static_cast<std::uint32_t>(destroy.size()));
        batch.writeBytes(destroy.bytes());
        pair.client.net.receiveFromServer(batch.bytes());
        pair.client.step();
    }
}
BENCHMARK(BM_SpawnAndDestroyOnClient);

// State of `objects` units whose position changed: written on the server, read on the client.
void BM_StateEncode(benchmark::State& state) {
    MemoryPair pair;
    pair.connect();
    std::vector<TestUnit*> units;
    for (int i = 0; i < 400; ++i)
        units.push_back(pair.host.net.spawn("NetTests/Unit", Vec3(0))->getComponent<TestUnit>());
    pair.exchange();
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        for (TestUnit* u : units)
            u->syncSet(u->clickedPosition, Vec3(x, 0, x), 1u);
        pair.host.net.flush();
        pair.toClient.clear();
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_StateEncode);

void BM_StateDecode(benchmark::State& state) {
    MemoryPair pair;
    pair.connect();
    std::vector<TestUnit*> units;
    for (int i = 0; i < 400; ++i)
        units.push_back(pair.host.net.spawn("NetTests/Unit", Vec3(0))->getComponent<TestUnit>());
    pair.exchange();
    pair.toClient.clear();
    for (TestUnit* u : units)
        u->syncSet(u->clickedPosition, Vec3(3, 0, 3), 1u);
    pair.host.net.flush();
    const std::vector<std::uint8_t> packet = pair.toClient.back();
    for (auto _ : state)
        pair.client.net.receiveFromServer(packet);
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_StateDecode);

// 200 units a side on a real ENet connection over 127.0.0.1, each moving every frame at 60 frames
// a second: what the host sends per second of play, and what ENet adds to it.
void BM_BattleStateStream(benchmark::State& state) {
    LoopbackPair pair;
    if (!pair.connect()) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<TestUnit*> units;
    for (int i = 0; i < 400; ++i) {
        const std::uint32_t owner = i < 200 ? 1 : 2;
        units.push_back(pair.host.net.spawn("NetTests/Unit", Vec3(0), Quat(1, 0, 0, 0), owner)
                            ->getComponent<TestUnit>());
    }
    if (!waitUntil({&pair.host, &pair.client},
                   [&] { return pair.client.net.objectCount() == 402; })) {
        state.SkipWithError("units not seen");
        return;
    }
    const auto payload0 = pair.host.net.stats().payloadBytesSent;
    const auto packets0 = pair.host.net.stats().packetsSent;
    const auto wire0 = pair.host.net.wireBytesSent();
    int frames = 0;
    float x = 0;
    for (auto _ : state) {
        x += 0.05f;
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i]->syncSet(units[i]->clickedPosition, Vec3(x, 0, static_cast<float>(i)), 1u);
        pair.host.step();
        pair.client.step();
        ++frames;
    }
    // Let the last frames' acknowledgements come back, so ENet's counters are settled.
    waitUntil(
        {&pair.host, &pair.client}, [] { return false; }, 0.05);
    const double seconds = frames / 60.0;
    // The host's own client's packets never reach ENet: count those to the remote client only.
    const double payload = static_cast<double>(pair.host.net.stats().payloadBytesSent - payload0);
    const double wire = static_cast<double>(pair.host.net.wireBytesSent() - wire0);
    const double packets = static_cast<double>(pair.host.net.stats().packetsSent - packets0);
    state.counters["payload_B_per_s"] = payload / seconds;
    state.counters["wire_B_per_s"] = wire / seconds;
    state.counters["packets_per_frame"] = packets / frames;
    state.counters["payload_B_per_frame"] = payload / frames;
    state.counters["enet_B_per_frame"] = (wire - payload) / frames;
}
BENCHMARK(BM_BattleStateStream)->Iterations(600)->Unit(benchmark::kMillisecond);

// ENet's own cost per packet for a small message: reliable packets of one command each.
void BM_EnetOverheadSmallPacket(benchmark::State& state) {
    LoopbackPair pair;
    if (!pair.connect()) {
        state.SkipWithError("no connection");
        return;
    }
    TestPlayer* own = pair.client.localPlayer();
    const auto wire0 = pair.client.net.wireBytesSent();
    const auto payload0 = pair.client.net.stats().payloadBytesSent;
    const auto packets0 = pair.client.net.stats().packetsSent;
    for (auto _ : state) {
        own->sendCommand(TestPlayer::kCmdCmdSay, "go", true, 1.0f);
        pair.client.step();
        pair.host.step();
    }
    waitUntil(
        {&pair.host, &pair.client}, [] { return false; }, 0.05);
    const double packets = static_cast<double>(pair.client.net.stats().packetsSent - packets0);
    const double payload = static_cast<double>(pair.client.net.stats().payloadBytesSent - payload0);
    const double wire = static_cast<double>(pair.client.net.wireBytesSent() - wire0);
    state.counters["payload_B_per_packet"] = payload / packets;
    state.counters["wire_B_per_packet"] = wire / packets;
}
BENCHMARK(BM_EnetOverheadSmallPacket)->Iterations(2000);

}  // namespace

// Resident memory of this process in MB.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// A hostile host floods a game client with valid spawns of a real unit: the client keeps at most
// config().maxObjects of them and then leaves, so its memory stays bounded. Reported: resident
// memory before and after 20,000 spawns, the objects the client held at most, and whether it left.
void BM_SpawnFloodOnAGameClient(benchmark::State& state) {
    for (auto _ : state) {
        World world{WorldOptions{defaultAssetsDir(), 3}};
        world.log().setStderrEnabled(false);
        registerGameTypes(world.types());
        NetworkManager& net = NetworkManager::of(world);
        MultiplayerNetwork::configure(world);
        if (state.range(0) == 0)
            net.config().maxObjects = 1u << 30;  // as before the limit
        bool left = false;
        net.callbacks().clientDisconnected = [&](const NetDisconnect&) { left = true; };
        net.startMemoryClient([](std::span<const std::uint8_t>) {});
        auto send = [&](const std::vector<NetWriter>& messages) {
            NetWriter batch;
            for (const NetWriter& m : messages) {
                batch.writePacked(static_cast<std::uint32_t>(m.size()));
                batch.writeBytes(m.bytes());
            }
            net.receiveFromServer(batch.bytes());
        };
        NetWriter welcome;
        welcome.writePacked(7);
        welcome.writePacked(2);
        send({welcome});
        world.step(1.0f / 60);
        const double before = residentMB();
        std::size_t most = 0;
        const std::uint32_t unit = NetworkManager::templateIdOf("Multiplayer/Units/UnarmedKnight");
        for (std::uint32_t next = 1; next <= 20000 && !left;) {
            std::vector<NetWriter> spawns;
            for (int i = 0; i < 100; ++i) {
                NetWriter w;
                w.writePacked(3);
                w.writePacked(next++);
                w.writePacked(unit);
                w.writeVec3(Vec3(static_cast<float>(next % 50), 0, 0));
                w.writeQuat(Quat(1, 0, 0, 0));
                w.writePacked(0);
                w.writeByte(0);
                w.writeVec3(Vec3(0));
                w.writeVec3(Vec3(0));
                w.writeBool(false);
                spawns.push_back(std::move(w));
            }
            send(spawns);
            most = std::max(most, net.objectCount());
            world.step(1.0f / 60);
        }
        state.counters["rss_before_MB"] = before;
        state.counters["rss_after_MB"] = residentMB();
        state.counters["objects_at_most"] = static_cast<double>(most);
        state.counters["left"] = left ? 1 : 0;
    }
}
BENCHMARK(BM_SpawnFloodOnAGameClient)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
