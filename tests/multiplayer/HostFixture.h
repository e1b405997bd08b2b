/*
 * Drives a real host and a hand-written ENet client inside one test process and one thread. The
 * fixture's frame loops, until() and frames(), alternate between draining the client's events and
 * stepping the world, so neither side moves unless a test runs one of them. start() must succeed
 * before net.port() is used to join. Once the client's connection event arrives it answers with
 * the host's own class signatures, and the host's replies fill in the identities that later
 * commands and lookups use. Warnings logged by the world are collected along the way for tests to
 * count.
 */
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/World.h"
#include "game/GameTypes.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/CharacterMultiplayer.h"
#include "multiplayer/ConnectionWatch.h"
#include "multiplayer/GameManagerMultiplayer.h"
#include "multiplayer/MobileMultiplayer.h"
#include "multiplayer/MultiplayerNetwork.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "net/NetworkManager.h"
#include "support/Slowdown.h"

namespace sl::test {

constexpr std::uint32_t kConnectMagic = 0x534C4E31;  // what the layer expects with a connection
// Each message starts with one of these as a packed number. The client writes kCommand and kHello,
// and reacts to kWelcome, kSpawn and kDisconnect; other kinds are passed over.
constexpr std::uint32_t kCommand = 5;
constexpr std::uint32_t kHello = 6;
constexpr std::uint32_t kWelcome = 7;
constexpr std::uint32_t kSpawn = 3;
constexpr std::uint32_t kDisconnect = 8;

// A client that writes its messages by hand, so that it can send what the game never would.
class ForgedClient {
public:
    ~ForgedClient() {
        if (host_)
            enet_host_destroy(host_);
    }

    // True means the attempt has begun, not that the host has answered. The handshake completes
    // during later service() calls, so frames must run before anything can be sent.
    bool connect(std::uint16_t port) {
        // A null address makes this a client host that listens on no fixed port; it has one peer,
        // one channel and no bandwidth limit.
        host_ = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!host_)
            return false;
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        peer_ = enet_host_connect(host_, &address, 1, kConnectMagic);
        return peer_ != nullptr;
    }

    // The signatures are sent in the greeting when the connection event arrives, so the caller
    // passes the host's own list for the two to match.
    void service(const std::vector<std::string>& signatures) {
        ENetEvent event;
        // The zero timeout makes this return at once when nothing is waiting, so it never holds up
        // a frame. The null check lets a test run frames before the client joins.
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                NetWriter hello;
                hello.writePacked(kHello);
                hello.writePacked(1);
                hello.writePacked(static_cast<std::uint32_t>(signatures.size()));
                for (const std::string& s : signatures)
                    hello.writeString(s);
                send(hello);
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                read({event.packet->data, event.packet->dataLength});
                // A received packet belongs to the receiver. read() looks straight into its bytes,
                // so it may be freed only after read() returns.
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                dropped = true;
            }
        }
    }

    // A command message: kind, identifier, the object's network identity, then the arguments.
    void command(std::uint32_t id, std::uint32_t netId,
                 const std::function<void(NetWriter&)>& args) {
        NetWriter w;
        w.writePacked(kCommand);
        w.writePacked(id);
        w.writePacked(netId);
        args(w);
        send(w);
    }

    // Many of the same command in one packet.
    void commands(int count, std::uint32_t id, std::uint32_t netId,
                  const std::function<void(NetWriter&)>& args) {
        // Unlike repeated command() calls, this gives the host all the messages in one packet.
        // args runs once per message, so a callback that keeps a counter can vary the arguments.
        NetWriter batch;
        for (int i = 0; i < count; ++i) {
            NetWriter w;
            w.writePacked(kCommand);
            w.writePacked(id);
            w.writePacked(netId);
            args(w);
            batch.writePacked(static_cast<std::uint32_t>(w.size()));
            batch.writeBytes(w.bytes());
        }
        sendBatch(batch);
    }

    // Zero until the welcome message arrives.
    std::uint32_t connection = 0;
    // Network identities taken from spawn messages, zero until then. command() needs one of them
    // to address a player object.
    std::uint32_t ownPlayer = 0;
    std::uint32_t hostPlayer = 0;
    // Set both by a disconnect message and by the loss of the ENet connection, whichever comes
    // first.
    bool dropped = false;

private:
    // Wraps a single message as a batch of one: its length, then its bytes, the same framing that
    // commands() repeats.
    void send(const NetWriter& message) {
        NetWriter batch;
        batch.writePacked(static_cast<std::uint32_t>(message.size()));
        batch.writeBytes(message.bytes());
        sendBatch(batch);
    }
    void sendBatch(const NetWriter& batch) {
        ENetPacket* packet =
            enet_packet_create(batch.bytes().data(), batch.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(peer_, 0, packet);
        // enet_peer_send just queues the packet; the flush puts it on the wire now instead of at
        // the next service().
        enet_host_flush(host_);
    }

    void read(std::span<const std::uint8_t> packet) {
        NetReader batch(packet);
        while (!batch.atEnd()) {
            std::uint32_t length = 0;
            if (!batch.readPacked(length) || length > batch.remaining())
                return;
            // This view must be taken before the loop below moves batch past the message. With a
            // length of 7, m covers those 7 bytes and batch then stands at the next length.
            NetReader m(packet.subspan(batch.position(), length));
            for (std::uint32_t i = 0; i < length; ++i) {
                std::uint8_t skip = 0;
                batch.readByte(skip);
            }
            std::uint32_t kind = 0;
            m.readPacked(kind);
            if (kind == kWelcome) {
                m.readPacked(connection);
            } else if (kind == kSpawn) {
                // Fields have no names on the wire, so the template, position and rotation are
                // read just to reach the owner and flags behind them.
                std::uint32_t netId = 0, templateId = 0, owner = 0;
                Vec3 position;
                Quat rotation;
                std::uint8_t flags = 0;
                m.readPacked(netId);
                m.readPacked(templateId);
                m.readVec3(position);
                m.readQuat(rotation);
                m.readPacked(owner);
                m.readByte(flags);
                // Telling the two players apart relies on connection, so the welcome has to be
                // read before the spawns. Spawns with other flag values are ignored.
                if (flags == 1 && owner == connection)
                    ownPlayer = netId;
                else if (flags == 1)
                    hostPlayer = netId;
            } else if (kind == kDisconnect) {
                dropped = true;
            }
        }
    }

    // The peer lives inside the host and is released with it, so it needs no cleanup of its own.
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

// A real host: the two-player scene on 127.0.0.1 with the game's own classes and data.
class TwoPlayerHost : public ::testing::Test {
protected:
    // Members are built in this order: scope and net both need a finished world, so world stays
    // first.
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 9}};
    World::Scope scope{world};
    NetworkManager& net = NetworkManager::of(world);
    std::vector<std::string> warnings;
    ForgedClient client;

    TwoPlayerHost() {
        registerGameTypes(world.types());
        world.log().setStderrEnabled(false);
        world.log().addListener([this](LogLevel level, std::string_view text) {
            if (level >= LogLevel::Warning)
                warnings.emplace_back(text);
        });
    }
    // A battle that ended may have stopped the host already, hence the check. This runs before the
    // members are destroyed, while world and net still exist.
    ~TwoPlayerHost() override {
        if (net.isServer())
            net.stop();
    }

    // The host in the two-player scene; withClient: the forged client knocks at once.
    bool start(bool withClient = true) {
        net.config().bindAddress = "127.0.0.1";
        // The order of this chain matters: the scene is loaded before hosting, and the port is
        // asked for after startHost(0), which leaves the choice of port open.
        return MultiplayerNetwork::configure(world) && world.loadSceneNow("Multiplayer") &&
               net.startHost(0) && (!withClient || client.connect(net.port()));
    }
    bool joinClient() { return client.connect(net.port()); }
    GameManagerMultiplayer* localManager() {
        GameObject* o = net.localPlayer();
        return o ? o->getComponent<GameManagerMultiplayer>() : nullptr;
    }
    CharacterManagerMultiplayer* localProduction() {
        GameObject* o = net.localPlayer();
        return o ? o->getComponent<CharacterManagerMultiplayer>() : nullptr;
    }

    // Real frames for the host, the forged client read in between, until the condition holds.
    // The limit is wall-clock time, so it grows with the build's slowdown.
    bool until(const std::function<bool()>& condition, double seconds = 5) {
        const auto signatures = net.classes().signatures();
        // With kSlowdown at 3, for example, the default 5 seconds become 15.
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * kSlowdown);
        while (std::chrono::steady_clock::now() < end) {
            client.service(signatures);
            world.step(1.0f / 60.0f);
            // Tested after a frame, so at least one normally runs even if the condition held
            // beforehand. A condition that is never true simply runs frames for the given time.
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

    // Exactly n frames, the forged client read in between: for what must not happen, or must have
    // happened within a few frames. Counted in frames, so no build's speed changes what is run.
    void frames(int n) {
        const auto signatures = net.classes().signatures();
        for (int i = 0; i < n; ++i) {
            client.service(signatures);
            world.step(1.0f / 60.0f);
        }
    }

    std::size_t units() const { return world.findObjectsOfType<CharacterMultiplayer>().size(); }
    // The host's copy of the client's production manager, or null while the client has no player
    // object. It reads client.connection, so it is useful once the welcome has arrived.
    CharacterManagerMultiplayer* account() {
        GameObject* player = net.playerObject(client.connection);
        return player ? player->getComponent<CharacterManagerMultiplayer>() : nullptr;
    }
    // By default the command goes to the client's own player. Passing another identity, such as
    // client.hostPlayer, aims it at an object the client does not own. A negative unit wraps on
    // the cast: -1 is sent as 4294967295.
    void spawn(Vec3 at, int unit, std::uint32_t onObject = 0) {
        client.command(CharacterManagerMultiplayer::kCmdCmdSpawnUnit,
                       onObject ? onObject : client.ownPlayer, [&](NetWriter& w) {
                           w.writeVec3(at);
                           w.writePacked(static_cast<std::uint32_t>(unit));
                       });
    }
    // Counts lines, not occurrences: a warning that contains the text twice adds one.
    std::size_t linesNaming(const std::string& what) const {
        std::size_t n = 0;
        for (const std::string& w : warnings)
            n += w.find(what) != std::string::npos;
        return n;
    }
};

}  // namespace sl::test
