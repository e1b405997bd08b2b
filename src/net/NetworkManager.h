#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/ObjectId.h"
#include "engine/System.h"
#include "net/NetClassRegistry.h"
#include "net/NetDisconnect.h"
#include "net/NetObjects.h"
#include "net/NetWriter.h"
#include "net/NetworkConfig.h"
#include "net/RateLimiter.h"
#include "net/RefusalLog.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace sl {

class GameObject;
class NetReader;
class NetworkBehaviour;
class NetworkIdentity;
class World;

// Connection and disconnection news, for the game and the connection menu.
struct NetCallbacks {
    // Server side: a client was accepted (the host's own client too) / has gone.
    std::function<void(std::uint32_t connection)> serverConnected;
    std::function<void(std::uint32_t connection, const NetDisconnect&)> serverDisconnected;
    // Client side: accepted by the host / the connection ended (or never came about).
    std::function<void()> clientConnected;
    std::function<void(const NetDisconnect&)> clientDisconnected;
};

// The networking layer of one world: a host (server plus a client of its own whose messages never
// touch a socket) or a client of a host elsewhere, on ENet. One per world, reached through
// NetworkManager::of(world); the world pumps it every frame (messages in before anything else,
// state and messages out after the frame's last step).
class NetworkManager : public System, public NetObjects {
public:
    static NetworkManager& of(World& world);
    NetworkManager() = default;
    ~NetworkManager() override;
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    NetworkConfig& config() { return config_; }
    // The game's own news; others (the connection menu) add listeners of their own.
    NetCallbacks& callbacks() { return callbacks_; }
    int addListener(NetCallbacks listener);
    void removeListener(int id);
    World& world() const { return *world_; }

    // Replicated classes; both peers register the same ones. Logs an error and returns false
    // when an identifier clashes.
    template <class T>
    bool registerClass() {
        if (!classes_.add<T>())
            return registrationFailed();
        return true;
    }
    const NetClassRegistry& classes() const { return classes_; }

    // Templates that may be network-spawned, by resource path, registered on both peers. The
    // template's id on the wire is templateIdOf(path).
    bool registerSpawnable(std::string_view path);
    bool isSpawnable(std::string_view path) const;
    static std::uint32_t templateIdOf(std::string_view path);
    // One instance of it is made for every accepted connection (registered as spawnable too).
    bool setPlayerTemplate(std::string_view path);

    // Host: listens on config().bindAddress and the port (0: a free one, see port()).
    bool startHost(std::uint16_t port);
    // Host without a socket: only its own client plays (and memory connections).
    bool startLocalHost();
    bool startClient(std::string_view address, std::uint16_t port);
    // The host stops its server and its own client, and tells every client why; a client leaves.
    void stop();
    // Loads the scene, then hosts or joins in it (so its objects are not swept away by the load).
    // An empty scene name starts at once.
    bool startHostIn(std::string_view scene, std::uint16_t port);
    bool startClientIn(std::string_view scene, std::string_view address, std::uint16_t port);

    bool isServer() const { return serverActive_; }
    bool isClientActive() const { return client_.active; }
    // Accepted by the host (always, for the host's own client).
    bool isClientConnected() const { return client_.active && client_.ready; }
    bool isHost() const { return serverActive_ && client_.active && client_.local; }
    std::uint16_t port() const { return port_; }
    // Why the last host could not listen, in the player's words ("" once one listens).
    const std::string& hostFailure() const { return hostFailure_; }
    // Where others can reach this host: the machine's IPv4 addresses (or the one bound).
    std::vector<std::string> listenAddresses() const;
    // This device's client connection (0 until accepted). The host's own client is 1.
    std::uint32_t localConnectionId() const { return client_.active ? client_.id : 0; }
    // Server side: accepted connections, the host's own first.
    std::vector<std::uint32_t> connections() const;

    // Server only: make and spawn an instance (nullptr and an error if not allowed), or spawn one
    // already made from that template. owner: the connection given authority over it (0: none).
    GameObject* spawn(std::string_view path, Vec3 position, Quat rotation = Quat(1, 0, 0, 0),
                      std::uint32_t owner = 0);
    bool spawn(GameObject& object, std::string_view path, std::uint32_t owner = 0);
    GameObject* findObject(std::uint32_t netId) const override;
    std::uint32_t netIdOf(const GameObject* object) const override;
    GameObject* playerObject(std::uint32_t connection) const;
    GameObject* localPlayer() const;
    std::size_t objectCount() const { return objects_.size(); }

    // Reads what has arrived and runs its handlers; sends state and every batch. The world does
    // both each frame; a loop without frames may call them itself.
    void pump();
    void flush();

    void beginFrame(World& world) override;
    void afterLateUpdate(World& world) override;

    // Connections without a socket, for tests, fuzzing and measurement: the layer hands every
    // packet to `send`, and the caller hands the peer's packets back through receive...().
    std::uint32_t acceptMemoryConnection(std::function<void(std::span<const std::uint8_t>)> send);
    void receiveFromConnection(std::uint32_t connection, std::span<const std::uint8_t> packet);
    bool startMemoryClient(std::function<void(std::span<const std::uint8_t>)> send);
    void receiveFromServer(std::span<const std::uint8_t> packet);
    // Drops every socket without a word to the peers, as a crashed or unplugged device would.
    void abandon();

    struct Stats {
        std::uint64_t packetsSent = 0;
        std::uint64_t payloadBytesSent = 0;  // batches as handed to ENet
        std::uint64_t messagesSent = 0;
        std::uint64_t messagesReceived = 0;
    };
    const Stats& stats() const { return stats_; }
    // Bytes ENet put on the wire (headers, acknowledgements, pings included).
    std::uint64_t wireBytesSent() const;

    // A line about something a peer sent that was refused: the first of its kind from that
    // sender is written, the rest counted (sender: a connection on the server, 0 for the host).
    void logRefusal(std::uint32_t sender, const std::string& line,
                    LogLevel level = LogLevel::Warning);

    // Used by NetworkBehaviour and NetworkIdentity.
    NetWriter* beginCall(NetworkBehaviour& sender, std::uint32_t id, bool command,
                         std::span<const NetArgKind> kinds);
    void endCall(NetworkBehaviour& sender, std::uint32_t id, bool command);
    void identityDestroyed(NetworkIdentity& identity);

private:
    using PacketSink = std::function<void(std::span<const std::uint8_t>)>;
    struct Connection {
        std::uint32_t id = 0;
        _ENetPeer* peer = nullptr;
        PacketSink memory;
        bool local = false;
        bool ready = false;
        bool closing = false;
        int slot = -1;
        std::string address;
        ObjectId player;
        NetWriter batch;
        RateLimiter limiter{0, 0};
        double opened = 0;            // when it connected (now())
        std::uint32_t heardAt = 0;    // ENet time of its last packet
        std::uint32_t oversized = 0;  // a packet over the limit was announced
    };
    struct ClientSide {
        bool active = false;
        bool ready = false;
        bool local = false;      // the host's own
        bool connected = false;  // the transport reached the host
        std::uint32_t id = 0;
        _ENetHost* host = nullptr;
        _ENetPeer* peer = nullptr;
        PacketSink memory;
        std::string address;
        NetWriter batch;
        std::vector<std::vector<std::uint8_t>> inbox;  // the host's own client's
        std::optional<NetDisconnect> told;
        std::uint32_t highestSeen = 0;
        double opened = 0;            // when the join started, then when the transport connected
        std::uint32_t heardAt = 0;    // ENet time of the host's last packet
        std::uint32_t oversized = 0;  // a packet over the limit was announced
    };

    bool registrationFailed();
    void watchScenes();
    void sceneLoaded(const std::string& name);
    template <class F>
    void notify(F&& call);
    bool startServer(bool listen, std::uint16_t port);
    void startLocalClient();
    Connection* connection(std::uint32_t id) const;
    Connection& addConnection();
    int freeSlot() const;
    std::size_t openConnections() const;
    std::size_t seatedConnections() const;
    bool gameFull() const;
    std::string fullReason() const;
    static int interceptServer(_ENetHost* host, _ENetEvent* event);
    static int interceptClient(_ENetHost* host, _ENetEvent* event);
    std::uint32_t silentMs(const _ENetPeer* peer, std::uint32_t heardAt) const;
    void checkServerTimers();
    void checkClientTimers();
    void makeRoom();
    void linger(_ENetPeer* peer);
    void releaseLingering(bool all);

    // Server side.
    void serviceServer();
    void handleServerPacket(Connection& c, std::span<const std::uint8_t> packet);
    bool handleServerMessage(Connection& c, NetReader& r, std::string& error);
    bool handleHello(Connection& c, NetReader& r, std::string& error);
    bool handleCommand(Connection& c, NetReader& r, std::string& error);
    void accept(Connection& c);
    void refuse(Connection& c, NetDisconnectCause cause, const std::string& reason);
    void kick(Connection& c, NetDisconnectCause cause, const std::string& reason);
    void closeConnection(Connection& c, NetDisconnectCause cause, const std::string& reason,
                         std::uint32_t code);
    void sayGoodbye(Connection& c, const NetDisconnect& why);
    void removeConnection(std::uint32_t id, const NetDisconnect& why);
    void spawnPlayer(Connection& c);
    bool spawnObject(GameObject& object, std::string_view path, std::uint32_t owner, bool player);
    void sendTo(Connection& c, std::span<const std::uint8_t> message);
    void sendToClients(std::span<const std::uint8_t> message, bool includeLocal);
    void flushConnection(Connection& c);
    void sendStates();
    std::string compareClasses(const std::vector<std::string>& theirs) const;

    // Client side.
    void serviceClient();
    void handleClientPacket(std::span<const std::uint8_t> packet);
    bool handleClientMessage(NetReader& r, std::string& error);
    bool handleSpawn(NetReader& r, std::string& error);
    bool handleRpc(NetReader& r, std::string& error);
    void startOnClient(NetworkIdentity& identity);
    void sendHello();
    void sendToServer(std::span<const std::uint8_t> message);
    void flushClient();
    void clientFailed(const std::string& reason);
    void clientEnded(const NetDisconnect& why);
    bool onceKnown(std::uint32_t netId) const;

    bool attach(GameObject& object, NetworkIdentity& identity, std::string& error);
    enum class Invoked { Ran, BadArguments, NoBehaviour };
    Invoked invoke(NetworkIdentity& identity, const NetClassRegistry::Found& found,
                   NetReader& args);
    void drain(bool wait);
    void retire(_ENetHost* host);
    double now() const;

    World* world_ = nullptr;
    NetworkConfig config_;
    NetCallbacks callbacks_;
    std::vector<std::pair<int, NetCallbacks>> listeners_;
    int nextListener_ = 1;
    bool watchingScenes_ = false;
    struct PendingStart {
        std::string scene;
        bool host = false;
        std::string address;
        std::uint16_t port = 0;
    };
    std::optional<PendingStart> pending_;
    NetClassRegistry classes_;
    std::unordered_map<std::uint32_t, std::string> spawnables_;
    std::string playerTemplate_;

    bool serverActive_ = false;
    _ENetHost* serverHost_ = nullptr;
    std::uint16_t port_ = 0;
    std::string hostFailure_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::uint32_t nextConnectionId_ = 1;
    std::uint32_t nextNetId_ = 1;
    ClientSide client_;
    // Replicated objects by network identity: the server's, or this client's copies.
    std::map<std::uint32_t, ObjectId> objects_;
    struct Retired {
        _ENetHost* host;
        double until;
    };
    std::vector<Retired> retired_;
    // Peers this host has let go whose goodbye is not acknowledged yet; they hold a place in the
    // host's table only briefly.
    struct Lingering {
        _ENetPeer* peer;
        std::uint32_t connectId;
        double until;
    };
    std::vector<Lingering> lingering_;
    RefusalLog refusals_;
    NetWriter call_;
    NetWriter scratch_;
    Stats stats_;
    std::uint64_t retiredWireBytes_ = 0;
};

}  // namespace sl
