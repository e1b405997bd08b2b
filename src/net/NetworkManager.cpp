/*
 * Runs one peer's networking as server, client or both at once, over ENet, a caller's packet sink
 * or an in-process inbox. Each frame pump() reads packets and applies the time limits, then
 * flush() turns dirty variables into messages and sends the batches. A packet is a run of
 * length-prefixed messages, split by handleServerPacket() or handleClientPacket() and dispatched
 * by kind. connections_, client_ and objects_ are shared by both sides, and on a host the client
 * works on the server's own objects. Handlers and callbacks run game code that can change this
 * state in mid-step, hence the copied ids, repeated lookups and late notifications.
 */
#include "net/NetworkManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <enet/time.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "net/EnetPacketCheck.h"
#include "net/MessageKind.h"
#include "net/NetMessages.h"
#include "net/NetReader.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"

namespace sl {

namespace {

// ENet keeps no state of its own between hosts; initialising it is a formality done once.
void initEnet() {
    // Both startServer() and startClient() come through here, so the flag keeps the exit handler
    // from being registered twice. A failed initialisation is not tried again, because call_once
    // counts a normal return as done.
    static std::once_flag once;
    std::call_once(once, [] {
        if (enet_initialize() == 0)
            std::atexit(enet_deinitialize);
    });
}

// Codes in ENet's disconnect notice; 0 is what a timeout reports.
constexpr std::uint32_t kCodeLeft = 1;
// The receiving side only tells zero from non-zero. The reason a player reads travels in the
// Disconnect message queued before the close.
constexpr std::uint32_t kCodeRefused = 2;
// Used by both sides: a host dropping a client, and a client leaving a host whose messages it
// cannot read.
constexpr std::uint32_t kCodeDropped = 3;
// Sent with the connection request, so that a stray datagram from anything else is refused.
constexpr std::uint32_t kConnectMagic = 0x534C4E31;  // "SLN1"
// How long a stopped host keeps telling its clients goodbye.
constexpr double kRetireSeconds = 1.0;
// How long a peer this host let go keeps its place in the host's table, waiting to acknowledge.
constexpr double kLingerSeconds = 1.0;
// Places in the host's table beyond the players and those still to greet, for peers on their way
// out, so that a joining player always finds one.
constexpr std::size_t kSparePeers = 8;

// Four decimal numbers 0 to 255: the resolver would also take "10.1" or names, and send to
// somewhere the player did not type.
bool isDottedQuad(const std::string& text) {
    // Counts the numbers read so far. An input with two numbers ends the loop with parts at 2 and
    // is refused by the final comparison.
    int parts = 0;
    std::size_t i = 0;
    // The bound includes text.size() so that a trailing dot is caught: after "1.2.3." the loop
    // runs once more, finds no digit and refuses. An empty string fails the same way.
    while (i <= text.size()) {
        std::size_t digits = 0;
        int value = 0;
        // Reading stops after four digits, one more than is allowed, so "1234" is seen as too long
        // and value cannot pass 9999, however long the input.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        if (i == text.size())
            break;
        // After the fourth number nothing may follow, not even a dot.
        if (text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
    return parts == 4;
}

// While nothing else travels, ENet pings this often, so that a live peer is heard from well
// within the time limit and a dead one is noticed close to it.
std::uint32_t pingIntervalMs(std::uint32_t timeoutMs) {
    // A twentieth of the limit, kept between 50 and 500 ms: the default 5000 gives 250, a limit of
    // 600 would give 30 and is raised to 50, and 20000 would give 1000 and is cut to 500.
    return std::clamp<std::uint32_t>(timeoutMs / 20, 50, 500);
}

std::string hex(std::uint32_t id) {
    // Eight hex digits and the terminator need nine characters. Short values are padded, so 0x2A
    // prints as 0000002A.
    char text[12];
    std::snprintf(text, sizeof text, "%08X", id);
    return text;
}

std::string peerAddress(const ENetAddress& a) {
    // The question mark is what gets printed if ENet leaves the buffer untouched.
    char ip[64] = "?";
    enet_address_get_host_ip(&a, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(a.port);
}

// An empty list gives "()", so a call without arguments still reads properly in the mismatch error
// of beginCall().
std::string kindsText(std::span<const NetArgKind> kinds) {
    std::string s = "(";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i)
            s += ", ";
        s += netArgKindName(kinds[i]);
    }
    return s + ")";
}

// Both packet readers refuse a length of zero, so an empty message must not be framed. The senders
// allow five bytes for the prefix when they test their limits.
void frame(NetWriter& batch, std::span<const std::uint8_t> message) {
    batch.writePacked(static_cast<std::uint32_t>(message.size()));
    batch.writeBytes(message);
}

// The order of this list is the order in which states are written and read, so both peers must
// build the object with the same hierarchy of behaviours.
std::vector<NetworkBehaviour*> replicatedBehaviours(GameObject& object) {
    return object.getComponentsInChildren<NetworkBehaviour>(true);
}

}  // namespace

// Getting the manager through here sets world_, which nearly everything below uses without a
// check. Calling it again adds no second scene listener.
NetworkManager& NetworkManager::of(World& world) {
    NetworkManager& m = world.system<NetworkManager>();
    m.world_ = &world;
    m.watchScenes();
    return m;
}

// The id returned is the handle for removeListener(). Ids count upwards and are not handed out
// again, so an old id cannot remove a newer listener.
int NetworkManager::addListener(NetCallbacks listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

// An unknown id removes nothing. Calling this from inside a callback works because notify() walks
// a copy of the list.
void NetworkManager::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Calls the single callbacks_ set first and then the listeners in the order they were added. Code
// that ends a session calls this last, when its state is already taken down, so a callback may
// start a new session.
template <class F>
void NetworkManager::notify(F&& call) {
    call(callbacks_);
    // Copied: a listener may add or remove listeners.
    const auto listeners = listeners_;
    // Each listener is looked up in the live list before its call. If listener 1 removes listener
    // 2, then 2 is skipped in this same round; one added during the round is not in the copy and
    // waits for the next event.
    for (const auto& [id, l] : listeners) {
        const int wanted = id;
        if (std::any_of(listeners_.begin(), listeners_.end(),
                        [wanted](const auto& live) { return live.first == wanted; }))
            call(l);
    }
}

// Needs world_ to be set, which of() does just before. The flag holds the registration to one,
// since a second listener would see each scene load twice.
void NetworkManager::watchScenes() {
    if (watchingScenes_)
        return;
    watchingScenes_ = true;
    // The manager lives as long as its world, so the listener never outlives it.
    world_->addSceneListener([this](const std::string& name) { sceneLoaded(name); });
}

// Second half of startHostIn() and startClientIn(). A scene with another name leaves the request
// waiting. The result of the start is not passed on from here; a failure shows in the log, and for
// a host whose port could not be opened in hostFailure_ too.
void NetworkManager::sceneLoaded(const std::string& name) {
    if (!pending_ || pending_->scene != name)
        return;
    // Copied and cleared before starting, because the start runs callbacks that may themselves ask
    // for another scene. Clearing afterwards would wipe out that new request.
    const PendingStart start = *pending_;
    pending_.reset();
    if (start.host)
        startHost(start.port);
    else
        startClient(start.address, start.port);
}

// True means that the scene load was requested, not that the host is running. A second request
// made before the scene arrives replaces the first.
bool NetworkManager::startHostIn(std::string_view scene, std::uint16_t port) {
    if (scene.empty())
        return startHost(port);
    if (serverActive_ || client_.active) {
        world_->log().error("Network: already running; stop first");
        return false;
    }
    // Stored before loadScene(), so that sceneLoaded() finds the request even if the load is
    // reported from within that call.
    pending_ = PendingStart{std::string(scene), true, {}, port};
    world_->loadScene(scene);
    return true;
}

bool NetworkManager::startClientIn(std::string_view scene, std::string_view address,
                                   std::uint16_t port) {
    if (scene.empty())
        return startClient(address, port);
    if (serverActive_ || client_.active) {
        world_->log().error("Network: already running; stop first");
        return false;
    }
    // An older hosting error must not stay on show while the scene loads. startClient() clears it
    // too, but that runs only after the load.
    hostFailure_.clear();
    pending_ = PendingStart{std::string(scene), false, std::string(address), port};
    world_->loadScene(scene);
    return true;
}

NetworkManager::~NetworkManager() {
    if (serverActive_ || client_.active) {
        // What a sink without a socket would be handed now may no longer have a reader.
        for (auto& c : connections_)
            c->memory = nullptr;
        client_.memory = nullptr;
        // stop() ends by notifying, and the receivers may be gone by now, so both lists are
        // emptied first to make it silent.
        callbacks_ = {};
        listeners_.clear();
        stop();
    }
    // Waits briefly for the goodbyes sent by stop() and then destroys the retired hosts, whether
    // they were acknowledged or not.
    drain(true);
}

// Seconds on a clock that does not jump when the system time is changed. The starting point is
// arbitrary, so only differences mean something, and values must not be mixed with ENet's
// millisecond times such as heardAt.
double NetworkManager::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Returns false in every case, so a caller can log and fail in one return statement.
bool NetworkManager::registrationFailed() {
    world_->log().error("Network: " + classes_.lastError());
    return false;
}

std::uint32_t NetworkManager::templateIdOf(std::string_view path) {
    // FNV-1a: both peers derive the same id from the path alone.
    std::uint32_t h = 2166136261u;
    // Unsigned char keeps bytes above 127 from being sign-extended: 0xC3 has to enter as 0xC3 and
    // not as 0xFFFFFFC3, or peers with a different char type would disagree. The multiplication
    // wraps modulo 2^32 by design of the hash.
    for (unsigned char ch : path) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

// Each peer must register the same paths, since a Spawn message names its template by id alone and
// handleSpawn() looks it up here. Registering the same path twice succeeds; a different path with
// the same id is refused, because the receiver could not tell them apart.
bool NetworkManager::registerSpawnable(std::string_view path) {
    const std::uint32_t id = templateIdOf(path);
    if (auto it = spawnables_.find(id); it != spawnables_.end()) {
        if (it->second == path)
            return true;
        world_->log().error("Network: spawnable templates \"" + it->second + "\" and \"" +
                            std::string(path) + "\" have the same id");
        return false;
    }
    // Loading now makes a bad path fail at registration instead of at the first spawn in a running
    // game.
    if (!world_->templates().load(path)) {
        world_->log().error("Network: spawnable template \"" + std::string(path) +
                            "\" cannot be loaded");
        return false;
    }
    spawnables_.emplace(id, std::string(path));
    return true;
}

// The path is compared as well as the id, because an unregistered path may hash to the id of a
// registered one.
bool NetworkManager::isSpawnable(std::string_view path) const {
    auto it = spawnables_.find(templateIdOf(path));
    return it != spawnables_.end() && it->second == path;
}

// On failure the earlier player template stays in use. While none is set, accept() seats players
// without giving them an object.
bool NetworkManager::setPlayerTemplate(std::string_view path) {
    if (!registerSpawnable(path))
        return false;
    playerTemplate_ = path;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Starting and stopping.

bool NetworkManager::startServer(bool listen, std::uint16_t port) {
    // One manager holds one session at a time, as server and client share objects_. Nothing is
    // marked active until the socket is open, so a failed start leaves the manager idle. Without
    // listen there is no ENet host, and connections are then local or in memory.
    if (serverActive_ || client_.active) {
        world_->log().error("Network: already running; stop first");
        return false;
    }
    if (listen) {
        initEnet();
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, config_.bindAddress.c_str()) != 0) {
            world_->log().error("Network: cannot listen on \"" + config_.bindAddress +
                                "\": not an IPv4 address");
            return false;
        }
        address.port = port;
        // Room beyond the players for those still to greet and those on their way out, so that
        // one too many hears why it is refused and a silent one never keeps a player out.
        const std::size_t peers = static_cast<std::size_t>(std::max(config_.maxPlayers, 1)) +
                                  static_cast<std::size_t>(std::max(config_.maxUngreeted, 1)) +
                                  kSparePeers;
        // Cleared first so that a leftover EADDRINUSE from some earlier call is not blamed on this
        // port.
        errno = 0;
        // With the default limits this makes 2 + 8 + 8 = 18 peer places. The host uses a single
        // channel and sets no bandwidth limit in either direction.
        serverHost_ = enet_host_create(&address, peers, 1, 0, 0);
        if (!serverHost_) {
            const bool taken = errno == EADDRINUSE;
            hostFailure_ = "Cannot host on port " + std::to_string(port) +
                           (taken ? ": it is already in use." : ".");
            world_->log().error("Network: cannot listen on " + config_.bindAddress + ":" +
                                std::to_string(port) + (taken ? ": the port is in use" : ""));
            return false;
        }
        hostFailure_.clear();
        serverHost_->maximumPacketSize = config_.maxPacketBytes;
        // ENet enforces maximumPacketSize by itself, but silently. The intercept looks at
        // datagrams first, so that an oversized packet can be put down to its sender.
        serverHost_->intercept = &NetworkManager::interceptServer;
        // Port 0 asks the system for a free port, so the real number is read back from the socket
        // for the log and listenAddresses().
        ENetAddress bound{};
        enet_socket_get_address(serverHost_->socket, &bound);
        port_ = bound.port;
    }
    serverActive_ = true;
    // Both counters start at 1 because 0 stands for no object and for no connection.
    nextNetId_ = 1;
    nextConnectionId_ = 1;
    objects_.clear();
    refusals_.clear();
    refusals_.setReportSeconds(config_.refusalReportSeconds);
    world_->log().info(listen ? "Network: hosting on " + config_.bindAddress + ":" +
                                    std::to_string(port_)
                              : std::string("Network: hosting without a socket"));
    return true;
}

// The host's own player skips the Hello and Welcome exchange: its classes are the server's own, so
// there is nothing to compare.
void NetworkManager::startLocalClient() {
    Connection& c = addConnection();
    c.local = true;
    c.address = "this device";
    // client_ must be complete before accept(), which queues Spawn messages whose batches end in
    // client_.inbox. Resetting it later would throw them away.
    client_ = ClientSide{};
    client_.active = true;
    client_.local = true;
    client_.connected = true;
    client_.ready = true;
    client_.id = c.id;
    // Runs game code when the player is spawned. The connection reference is not used after this
    // call.
    accept(c);
    notify([](const NetCallbacks& c) {
        if (c.clientConnected)
            c.clientConnected();
    });
}

bool NetworkManager::startHost(std::uint16_t port) {
    if (!startServer(true, port))
        return false;
    startLocalClient();
    return true;
}

// Hosts without opening a socket, so the port is meaningless here. Others can still join through
// acceptMemoryConnection().
bool NetworkManager::startLocalHost() {
    if (!startServer(false, 0))
        return false;
    startLocalClient();
    return true;
}

// True means the attempt has begun. Whether the host answers is learnt later, through
// clientConnected or clientDisconnected.
bool NetworkManager::startClient(std::string_view address, std::uint16_t port) {
    if (serverActive_ || client_.active) {
        world_->log().error("Network: already running; stop first");
        return false;
    }
    hostFailure_.clear();  // this device is joining now, not hosting
    initEnet();
    ENetAddress target{};
    const std::string text(address);
    if (!isDottedQuad(text) || enet_address_set_host_ip(&target, text.c_str()) != 0) {
        world_->log().error("Network: \"" + text + "\" is not an IPv4 address");
        return false;
    }
    target.port = port;
    // A client needs one peer and no fixed port, so the system chooses the address to send from.
    ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!host) {
        world_->log().error("Network: cannot open a socket");
        return false;
    }
    host->maximumPacketSize = config_.maxServerPacketBytes;
    host->intercept = &NetworkManager::interceptClient;
    // This only queues the request; later service calls send it. The magic number travels with it
    // and is the first thing the host checks.
    ENetPeer* peer = enet_host_connect(host, &target, 1, kConnectMagic);
    if (!peer) {
        enet_host_destroy(host);
        world_->log().error("Network: cannot connect to " + text);
        return false;
    }
    // Zero keeps ENet's default retry limit. Setting the minimum and maximum to the same value
    // makes its own timeout agree with the one checkClientTimers() applies.
    enet_peer_timeout(peer, 0, config_.timeoutMs, config_.timeoutMs);
    enet_peer_ping_interval(peer, pingIntervalMs(config_.timeoutMs));
    client_ = ClientSide{};
    client_.active = true;
    client_.host = host;
    client_.peer = peer;
    client_.opened = now();
    // interceptClient() reads this pointer. It has to be cleared whenever the link is let go,
    // since a retired host is still serviced and would otherwise mark a later session as
    // oversized.
    peer->data = &client_;
    client_.address = text + ":" + std::to_string(port);
    refusals_.clear();
    refusals_.setReportSeconds(config_.refusalReportSeconds);
    objects_.clear();
    world_->log().info("Network: joining " + client_.address);
    return true;
}

// The sink carries packets out, and the owner of the transport brings replies in through
// receiveFromServer(). With no ENet host there is no connecting phase, and checkClientTimers()
// applies no time limit to this client.
bool NetworkManager::startMemoryClient(PacketSink send) {
    if (serverActive_ || client_.active) {
        world_->log().error("Network: already running; stop first");
        return false;
    }
    client_ = ClientSide{};
    client_.active = true;
    client_.connected = true;
    client_.opened = now();
    client_.memory = std::move(send);
    client_.address = "memory";
    objects_.clear();
    // The greeting only enters the batch here. The sink receives it at the next flush().
    sendHello();
    return true;
}

// Returns 0 when refused, otherwise the id to use with receiveFromConnection(). The newcomer still
// has to greet: it holds no seat yet and is dropped by checkServerTimers() if it stays silent past
// the greeting limit.
std::uint32_t NetworkManager::acceptMemoryConnection(PacketSink send) {
    if (!serverActive_)
        return 0;
    if (gameFull()) {
        world_->log().info("Network: refused a memory connection: the game is full");
        return 0;
    }
    Connection& c = addConnection();
    c.memory = std::move(send);
    c.opened = now();
    c.address = "memory " + std::to_string(c.id);
    return c.id;
}

void NetworkManager::stop() {
    // News is collected here and told at the very end, when the session is fully down and
    // connections_ no longer holds the entries it speaks of.
    std::vector<std::pair<std::uint32_t, NetDisconnect>> serverNews;
    std::optional<NetDisconnect> clientNews;
    if (serverActive_) {
        const NetDisconnect stopped{NetDisconnectCause::Stopped, "The host stopped the game."};
        for (auto& c : connections_) {
            if (c->local || c->closing)
                continue;
            sayGoodbye(*c, stopped);
            if (c->peer) {
                // The Connection behind this pointer is freed below while the retired host is
                // still serviced, so the link is cut first. disconnect_later lets ENet deliver the
                // queued goodbye before it closes.
                c->peer->data = nullptr;
                enet_peer_disconnect_later(c->peer, kCodeLeft);
            }
            if (c->ready)
                serverNews.emplace_back(c->id, stopped);
        }
        connections_.clear();
        serverActive_ = false;
        // The objects stay in the world. Clearing onServer_ keeps them from passing as spawned by
        // a running server.
        for (auto& [netId, id] : objects_) {
            if (GameObject* o = world_->get(id)) {
                if (auto* identity = o->getComponent<NetworkIdentity>())
                    identity->onServer_ = false;
            }
        }
        objects_.clear();
        // These entries point into the peer table of serverHost_. They must go before the host is
        // handed to retired_, because drain() will free that table.
        lingering_.clear();
        if (serverHost_) {
            // Puts the goodbyes on the wire now. From here drain() services the host, which is why
            // the pointer is cleared straight after the handover.
            enet_host_flush(serverHost_);
            retire(serverHost_);
            serverHost_ = nullptr;
        }
        port_ = 0;
        world_->log().info("Network: the host stopped");
        // The host's own client has no transport and ends with the server. Resetting client_ makes
        // it inactive, so the block below for a joined client is skipped.
        if (client_.local) {
            client_ = ClientSide{};
            clientNews = stopped;
        }
    }
    if (client_.active) {
        if (client_.peer) {
            client_.peer->data = nullptr;
            // Unlike disconnect_later this discards what is still queued, as a leaving client has
            // nothing more to deliver.
            enet_peer_disconnect(client_.peer, kCodeLeft);
            enet_host_flush(client_.host);
        }
        if (client_.host)
            retire(client_.host);
        // clientEnded() retires whatever host is still set. Without clearing it here the same host
        // would be listed twice and destroyed twice.
        client_.host = nullptr;
        client_.peer = nullptr;
        clientEnded({NetDisconnectCause::Stopped, "You left the game."});
        return;  // clientEnded told the callback
    }
    for (const auto& news : serverNews) {
        const std::uint32_t id = news.first;
        const NetDisconnect& why = news.second;
        notify([&](const NetCallbacks& c) {
            if (c.serverDisconnected)
                c.serverDisconnected(id, why);
        });
    }
    if (clientNews) {
        notify([&](const NetCallbacks& c) {
            if (c.clientDisconnected)
                c.clientDisconnected(*clientNews);
        });
    }
}

// Drops the session without a goodbye and without callbacks. Hosts are destroyed at once, so
// remote peers find out by their own time limits. Replicated objects stay in the world, as they do
// after stop() on a server.
void NetworkManager::abandon() {
    // Emptied first, because the entries point into the host destroyed on the next lines.
    lingering_.clear();
    if (serverHost_)
        enet_host_destroy(serverHost_);
    serverHost_ = nullptr;
    if (client_.host)
        enet_host_destroy(client_.host);
    client_ = ClientSide{};
    connections_.clear();
    serverActive_ = false;
    port_ = 0;
    for (auto& [netId, id] : objects_) {
        if (GameObject* o = world_->get(id)) {
            if (auto* identity = o->getComponent<NetworkIdentity>())
                identity->onServer_ = false;
        }
    }
    objects_.clear();
}

// Takes over ownership of the host: drain() destroys it later, so the caller must forget its
// pointer.
void NetworkManager::retire(ENetHost* host) {
    retired_.push_back({host, now() + kRetireSeconds});
}

// Without wait this is one pass per frame. With wait it repeats for up to 0.2 seconds, less than
// the full second a retired host may otherwise take, and then destroys the rest, so that shutting
// down does not hang.
void NetworkManager::drain(bool wait) {
    const double deadline = now() + 0.2;
    do {
        for (std::size_t i = 0; i < retired_.size();) {
            ENetEvent event;
            // Packets that still arrive belong to a finished session. They are handed over with
            // the event, so they must be destroyed or they leak.
            while (enet_host_service(retired_[i].host, &event, 0) > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            }
            // A host goes once ENet counts no connected peer on it, or when its time is up.
            if (retired_[i].host->connectedPeers == 0 || now() > retired_[i].until) {
                // Added before the host is destroyed, so its bytes still count in wireBytesSent().
                retiredWireBytes_ += retired_[i].host->totalSentData;
                enet_host_destroy(retired_[i].host);
                // The next entry moves into place i, so the index advances only when nothing was
                // erased.
                retired_.erase(retired_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (!wait || retired_.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (now() < deadline);
    if (wait) {
        for (Retired& r : retired_)
            enet_host_destroy(r.host);
        retired_.clear();
    }
}

// Empty when no socket is open. With a specific bind address that one is the whole answer;
// otherwise the IPv4 addresses of the machine's interfaces are gathered, without repeats.
std::vector<std::string> NetworkManager::listenAddresses() const {
    std::vector<std::string> out;
    if (!serverHost_)
        return out;
    const std::string suffix = ":" + std::to_string(port_);
    if (config_.bindAddress != "0.0.0.0") {
        out.push_back(config_.bindAddress + suffix);
        return out;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a; a = a->ifa_next) {
            // An interface may have no address at all, so the pointer is tested before its family
            // is read.
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
                continue;
            char ip[INET_ADDRSTRLEN];
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            if (!inet_ntop(AF_INET, &in->sin_addr, ip, sizeof ip))
                continue;
            const std::string text = std::string(ip) + suffix;
            if (std::find(out.begin(), out.end(), text) == out.end())
                out.push_back(text);
        }
        freeifaddrs(list);
    }
    // The machine's own address last: the others are the ones a second device can use.
    std::stable_partition(out.begin(), out.end(),
                          [](const std::string& s) { return s.rfind("127.", 0) != 0; });
    // If the interfaces could not be listed, the machine itself can still be offered.
    if (out.empty())
        out.push_back("127.0.0.1" + suffix);
    return out;
}

// Lists seated players, the host's own client included. Connections still to greet do not appear.
std::vector<std::uint32_t> NetworkManager::connections() const {
    std::vector<std::uint32_t> out;
    for (const auto& c : connections_) {
        if (c->ready && !c->closing)
            out.push_back(c->id);
    }
    return out;
}

std::uint64_t NetworkManager::wireBytesSent() const {
    std::uint64_t total = retiredWireBytes_;
    if (serverHost_)
        total += serverHost_->totalSentData;
    if (client_.host)
        total += client_.host->totalSentData;
    return total;
}

// Also finds connections that have not greeted, so callers check ready or closing where it
// matters. The pointer holds until the connection is removed and survives growth of the vector,
// since the entries are heap objects.
NetworkManager::Connection* NetworkManager::connection(std::uint32_t id) const {
    for (const auto& c : connections_) {
        if (c->id == id)
            return c.get();
    }
    return nullptr;
}

// Allocated on its own because an ENet peer keeps a raw pointer to it in data. Ids are not reused
// within a server session, which is what makes looking one up again after a callback meaningful.
NetworkManager::Connection& NetworkManager::addConnection() {
    auto c = std::make_unique<Connection>();
    c->id = nextConnectionId_++;
    c->limiter = RateLimiter(config_.messagesPerSecond, config_.messageBurst);
    connections_.push_back(std::move(c));
    return *connections_.back();
}

std::size_t NetworkManager::openConnections() const {
    std::size_t n = 0;
    // A bool counts as 0 or 1, so this adds one for each connection that is not closing.
    for (const auto& c : connections_)
        n += !c->closing;
    return n;
}

std::size_t NetworkManager::seatedConnections() const {
    std::size_t n = 0;
    for (const auto& c : connections_)
        n += c->ready && !c->closing;
    return n;
}

// Only a player who has greeted takes a seat: a connection that never says a word holds none.
bool NetworkManager::gameFull() const {
    // The host's own client counts: with maxPlayers at 2, one joined player makes 2 >= 2 and the
    // next is refused. A negative limit is raised to 0, as it would otherwise turn into a huge
    // unsigned number and let everybody in.
    return seatedConnections() >= static_cast<std::size_t>(std::max(config_.maxPlayers, 0));
}

std::string NetworkManager::fullReason() const {
    return "The game is full: it takes " + std::to_string(config_.maxPlayers) + " players.";
}

// The sender is a connection id on the server. A client uses 0 for its host.
void NetworkManager::logRefusal(std::uint32_t sender, const std::string& line, LogLevel level) {
    refusals_.write(world_->log(), level, sender, line, now());
}

int NetworkManager::freeSlot() const {
    // Finds the lowest number not held by an open connection: with 0 and 2 taken the answer is 1,
    // so a newcomer gets the start position of a player who left. The loop ends because there are
    // finitely many connections.
    for (int slot = 0;; ++slot) {
        bool taken = false;
        for (const auto& c : connections_)
            taken = taken || (c->slot == slot && !c->closing);
        if (!taken)
            return slot;
    }
}

// ---------------------------------------------------------------------------------------------
// Frame.

void NetworkManager::beginFrame(World& world) {
    world_ = &world;
    pump();
}

// Sending after the frame's updates gathers changes made to a variable during the frame into one
// State message with its last value.
void NetworkManager::afterLateUpdate(World& world) {
    world_ = &world;
    flush();
}

// Packets are read before the time limits are checked, so after one long frame a message already
// waiting in the socket still counts as a sign of life. The conditions are tested one after
// another because callbacks in an earlier step may have stopped the session.
void NetworkManager::pump() {
    if (!retired_.empty())
        drain(false);
    if (serverHost_)
        serviceServer();
    if (serverActive_)
        checkServerTimers();
    if (client_.active && client_.host)
        serviceClient();
    if (client_.active && !client_.local)
        checkClientTimers();
    if (!lingering_.empty())
        releaseLingering(false);
    refusals_.report(world_->log(), now());
    if (client_.active && client_.local) {
        // The host's own client reads what its server sent it since the last pump.
        std::vector<std::vector<std::uint8_t>> inbox;
        // Taken out by swapping, because handling a message may send more to this same client.
        // Those land in the fresh inbox and wait for the next pump().
        inbox.swap(client_.inbox);
        for (const auto& packet : inbox) {
            // A handler may have stopped the host. The rest then belongs to a session that is
            // over.
            if (!client_.active)
                break;
            handleClientPacket(packet);
        }
    }
}

// States are written first so that they share a packet with calls queued earlier in the frame.
void NetworkManager::flush() {
    if (serverActive_) {
        sendStates();
        for (auto& c : connections_)
            flushConnection(*c);
        // Sends the queued packets now instead of at the next frame's service call.
        if (serverHost_)
            enet_host_flush(serverHost_);
    }
    if (client_.active && !client_.local)
        flushClient();
}

// ---------------------------------------------------------------------------------------------
// Server side.

void NetworkManager::serviceServer() {
    ENetEvent event;
    // The pointer is tested again each round, since a callback may have called stop(). That call
    // retires the host without destroying it at once, so the event in hand can still be finished.
    // The zero timeout keeps the frame from blocking.
    while (serverHost_ && enet_host_service(serverHost_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                const std::string address = peerAddress(event.peer->address);
                if (event.data != kConnectMagic) {
                    world_->log().warning("Network: refused " + address +
                                          ": not a player of this game");
                    // Closes without waiting for an acknowledgement and raises no disconnect
                    // event. No Connection exists for this peer yet, so there is nothing else to
                    // clean up.
                    enet_peer_disconnect_now(event.peer, kCodeRefused);
                    break;
                }
                enet_peer_timeout(event.peer, 0, config_.timeoutMs, config_.timeoutMs);
                enet_peer_ping_interval(event.peer, pingIntervalMs(config_.timeoutMs));
                Connection& c = addConnection();
                c.peer = event.peer;
                c.address = address;
                c.opened = now();
                // On ENet's millisecond clock, for silentMs(). The opened field above it is in
                // seconds from now().
                c.heardAt = serverHost_->serviceTime;
                // Set before the connection can be refused, because closeConnection() clears it.
                // Set afterwards it would point at freed memory.
                event.peer->data = &c;
                if (gameFull())
                    refuse(c, NetDisconnectCause::Refused, fullReason());
                else
                    makeRoom();
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                // Null for a peer already let go. Its late packets are ignored but still destroyed
                // below.
                auto* c = static_cast<Connection*>(event.peer->data);
                if (c)
                    c->heardAt = serverHost_->serviceTime;
                // The handler may remove the connection, so c is not touched after this call.
                if (c && !c->closing)
                    handleServerPacket(*c, {event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto* c = static_cast<Connection*>(event.peer->data);
                // ENet gives the same peer structure to a later connection, so the old pointer
                // must not stay behind.
                event.peer->data = nullptr;
                if (c) {
                    const NetDisconnect why =
                        event.data == 0
                            ? NetDisconnect{NetDisconnectCause::TimedOut,
                                            "Connection " + std::to_string(c->id) + " timed out."}
                            : NetDisconnect{
                                  NetDisconnectCause::Left,
                                  "The player of connection " + std::to_string(c->id) + " left."};
                    world_->log().info("Network: connection " + std::to_string(c->id) + " (" +
                                       c->address + ") ended: " + why.reason);
                    c->peer = nullptr;
                    // ENet has already closed the link, so this goes straight to removal without a
                    // goodbye.
                    removeConnection(c->id, why);
                }
                break;
            }
            default:
                break;
        }
    }
    // What the intercept found: a packet too large for ENet to hand over.
    std::vector<std::uint32_t> oversized;
    // Ids are collected first because kick() erases from connections_, which would break this
    // loop. The kick waits until here so that peers are not altered from inside ENet's own receive
    // code.
    for (const auto& c : connections_) {
        if (c->oversized && !c->closing)
            oversized.push_back(c->id);
    }
    for (std::uint32_t id : oversized) {
        if (Connection* c = connection(id))
            kick(*c, NetDisconnectCause::Flood,
                 "a packet of " + std::to_string(c->oversized) + " bytes, over the limit of " +
                     std::to_string(config_.maxPacketBytes));
    }
}

// Entry point for the owner of a memory transport. Packets for an unknown or closing connection
// are dropped without a word, and the host's own client is excluded because its commands run
// directly from endCall().
void NetworkManager::receiveFromConnection(std::uint32_t id, std::span<const std::uint8_t> packet) {
    Connection* c = connection(id);
    if (!c || c->closing || c->local)
        return;
    handleServerPacket(*c, packet);
}

// Messages take effect one by one, so those ahead of a broken one in the same packet have already
// been carried out when the sender is dropped. Too much data is reported as Flood, data that makes
// no sense as Malformed.
void NetworkManager::handleServerPacket(Connection& c, std::span<const std::uint8_t> packet) {
    if (packet.size() > config_.maxPacketBytes) {
        kick(c, NetDisconnectCause::Flood,
             "a packet of " + std::to_string(packet.size()) + " bytes, over the limit of " +
                 std::to_string(config_.maxPacketBytes));
        return;
    }
    if (packet.empty()) {
        kick(c, NetDisconnectCause::Malformed, "an empty packet");
        return;
    }
    // Kept apart from c, which may be freed by the time a handler returns.
    const std::uint32_t id = c.id;
    while (!packet.empty()) {
        NetReader frames(packet);
        std::uint32_t length = 0;
        if (!frames.readPacked(length)) {
            kick(c, NetDisconnectCause::Malformed, "a message length: " + frames.error());
            return;
        }
        // Checked before the subspan calls below, which require the length to lie inside the
        // packet. A zero length is refused because a message holds at least its kind.
        if (length == 0 || length > frames.remaining()) {
            kick(c, NetDisconnectCause::Malformed,
                 "a message length of " + std::to_string(length) + " with " +
                     std::to_string(frames.remaining()) + " bytes left");
            return;
        }
        if (length > config_.maxMessageBytes) {
            kick(c, NetDisconnectCause::Flood,
                 "a message of " + std::to_string(length) + " bytes, over the limit of " +
                     std::to_string(config_.maxMessageBytes));
            return;
        }
        // Charged for each message and not for each packet, before any decoding, so packing many
        // tiny messages together does not get around the rate.
        if (!c.limiter.take(now())) {
            kick(c, NetDisconnectCause::Flood,
                 "more than " + std::to_string(static_cast<long>(config_.messagesPerSecond)) +
                     " messages a second");
            return;
        }
        NetReader r(packet.subspan(frames.position(), length));
        // position() is the size of the prefix just read: with one prefix byte and a length of 20,
        // the next message starts at byte 21.
        packet = packet.subspan(frames.position() + length);
        ++stats_.messagesReceived;
        std::string error;
        if (!handleServerMessage(c, r, error)) {
            // The handler may have ended the connection itself (a refusal).
            if (Connection* still = connection(id); still && !still->closing)
                kick(*still, NetDisconnectCause::Malformed, error);
            return;
        }
        // A message handled without error may still have ended this connection, for example
        // through a refusal or a command that stops the host. Going on would read through a
        // dangling reference.
        Connection* still = connection(id);
        if (!still || still->closing)
            return;
    }
}

// False with a text in error means that the sender broke the protocol, and the caller drops it.
// True covers everything else, including requests that were only logged and ignored.
bool NetworkManager::handleServerMessage(Connection& c, NetReader& r, std::string& error) {
    std::uint32_t kind = 0;
    if (!r.readPacked(kind)) {
        error = "a message kind: " + r.error();
        return false;
    }
    // Before the greeting nothing but Hello is read, so a stranger cannot reach commands or remote
    // calls.
    if (!c.ready && kind != static_cast<std::uint32_t>(MessageKind::Hello)) {
        error = "message kind " + std::to_string(kind) + " before the greeting";
        return false;
    }
    switch (static_cast<MessageKind>(kind)) {
        case MessageKind::Hello:
            return handleHello(c, r, error);
        case MessageKind::Command:
            return handleCommand(c, r, error);
        case MessageKind::Rpc: {
            std::uint32_t id = 0;
            if (!NetMessages::readCallId(r, false, id, error))
                return false;
            const auto found = classes_.method(id);
            if (!found.method || found.method->command) {
                error = "unknown remote call " + hex(id);
                return false;
            }
            // A known remote call sent the wrong way is reported and survived; an identifier this
            // peer does not know ends the connection.
            logRefusal(c.id, "RPC " + found.method->name + " called on server.", LogLevel::Error);
            return true;
        }
        case MessageKind::Destroy:
        case MessageKind::Spawn:
        case MessageKind::State:
        case MessageKind::Welcome:
        case MessageKind::Disconnect:
            error = "message kind " + std::to_string(kind) + ", which only the host sends";
            return false;
    }
    // A value that matched no case ends here.
    error = "unknown message kind " + std::to_string(kind);
    return false;
}

// The refusals below return true because the connection has been closed with its reason. False
// would report a malformed message instead.
bool NetworkManager::handleHello(Connection& c, NetReader& r, std::string& error) {
    if (c.ready) {
        error = "a second greeting";
        return false;
    }
    std::uint32_t version = 0;
    std::uint32_t count = 0;
    // The class list is read only once the versions agree, since another version may lay it out
    // differently.
    if (!NetMessages::readHelloVersion(r, version, count, error))
        return false;
    // Checked again here because seats are taken by greeting, not by connecting. With one seat
    // left, two players may both connect, and the second to greet is refused at this point.
    if (gameFull()) {
        refuse(c, NetDisconnectCause::Refused, fullReason());
        return true;
    }
    if (version != kNetProtocolVersion) {
        refuse(c, NetDisconnectCause::Refused,
               "The host speaks network version " + std::to_string(kNetProtocolVersion) +
                   ", the joining player " + std::to_string(version) + ".");
        return true;
    }
    std::vector<std::string> theirs;
    if (!NetMessages::readHelloClasses(r, count, theirs, error))
        return false;
    const std::string difference = compareClasses(theirs);
    if (!difference.empty()) {
        refuse(c, NetDisconnectCause::Refused, "The game versions differ: " + difference);
        return true;
    }
    accept(c);
    return true;
}

// Walks both lists in step and describes the first difference; an empty text means they match. It
// relies on both being in name order. With ours A, C and theirs A, B, C the second pair is C
// against B, and as B sorts first it is the one missing on the host.
std::string NetworkManager::compareClasses(const std::vector<std::string>& theirs) const {
    const std::vector<std::string> ours = classes_.signatures();
    // The name is the part before the first space, or the whole signature if there is none.
    auto nameOf = [](const std::string& sig) { return sig.substr(0, sig.find(' ')); };
    std::size_t i = 0;
    for (; i < ours.size() && i < theirs.size(); ++i) {
        if (ours[i] == theirs[i])
            continue;
        const std::string a = nameOf(ours[i]);
        const std::string b = nameOf(theirs[i]);
        if (a == b)
            return "replicated class " + a + " is \"" + ours[i] + "\" on the host but \"" +
                   theirs[i] + "\" on the joining player.";
        if (a < b)
            return "replicated class " + a + " is missing on the joining player.";
        return "replicated class " + b + " is missing on the host.";
    }
    // Every pair matched up to the end of the shorter list, so what is left over on one side is
    // missing on the other.
    if (i < ours.size())
        return "replicated class " + nameOf(ours[i]) + " is missing on the joining player.";
    if (i < theirs.size())
        return "replicated class " + nameOf(theirs[i]) + " is missing on the host.";
    return {};
}

void NetworkManager::accept(Connection& c) {
    // Set before the player object is spawned, because sendToClients() passes over connections
    // that are not ready and the newcomer would miss its own player.
    c.ready = true;
    c.slot = freeSlot();
    if (!c.local) {
        // The Welcome goes first, since a client refuses everything but a Welcome or a Disconnect
        // until it has been let in.
        scratch_.clear();
        NetMessages::writeWelcome(scratch_, c.id);
        sendTo(c, scratch_.bytes());
    }
    // A late joiner learns every object that already exists.
    for (const auto& [netId, id] : objects_) {
        GameObject* o = world_->get(id);
        auto* identity = o ? o->getComponent<NetworkIdentity>() : nullptr;
        if (!identity)
            continue;
        // Clients refuse an id that is not above the highest they have seen, so these spawns must
        // go out in ascending order and ahead of the player object created below.
        scratch_.clear();
        NetMessages::writeSpawn(scratch_, *identity);
        sendTo(c, scratch_.bytes());
    }
    world_->log().info("Network: connection " + std::to_string(c.id) + " (" + c.address +
                       ") joined");
    // Only the id is used after the spawn, because the game code it runs may have removed the
    // connection. In that case no arrival is announced.
    const std::uint32_t id = c.id;
    if (!playerTemplate_.empty())
        spawnPlayer(c);
    if (connection(id)) {
        notify([id](const NetCallbacks& c) {
            if (c.serverConnected)
                c.serverConnected(id);
        });
    }
}

// For a joiner turned away for an ordinary reason, logged as information. The connection is freed
// on return, so callers must not use c again.
void NetworkManager::refuse(Connection& c, NetDisconnectCause cause, const std::string& reason) {
    world_->log().info("Network: refused connection " + std::to_string(c.id) + " (" + c.address +
                       "): " + reason);
    closeConnection(c, cause, reason, kCodeRefused);
}

// For a sender that broke a rule or a limit, logged as a warning. As with refuse(), c is gone on
// return.
void NetworkManager::kick(Connection& c, NetDisconnectCause cause, const std::string& reason) {
    world_->log().warning("Network: dropped connection " + std::to_string(c.id) + " (" + c.address +
                          "): " + reason);
    closeConnection(c, cause, "The host dropped this connection: " + reason, kCodeDropped);
}

// Ends a connection from this side: goodbye, delayed close in ENet, then removal together with its
// player object. The host's own client is left alone, as it can end only with the host.
void NetworkManager::closeConnection(Connection& c, NetDisconnectCause cause,
                                     const std::string& reason, std::uint32_t code) {
    if (c.local)
        return;
    // Comes first, while the peer is still attached and closing is not yet set, since sendTo()
    // drops messages for a closing connection.
    sayGoodbye(c, {cause, reason});
    if (c.peer) {
        // Later events of this peer must not reach the Connection freed below. linger() gives the
        // peer a limited time to acknowledge before its place is taken back.
        c.peer->data = nullptr;
        enet_peer_disconnect_later(c.peer, code);
        linger(c.peer);
        c.peer = nullptr;
    }
    c.closing = true;
    removeConnection(c.id, {cause, reason});
}

// Flushed at once because the connection will not be there for the next flush(). The goodbye goes
// behind messages already batched, so those still arrive first.
void NetworkManager::sayGoodbye(Connection& c, const NetDisconnect& why) {
    scratch_.clear();
    NetMessages::writeDisconnect(scratch_, why);
    sendTo(c, scratch_.bytes());
    flushConnection(c);
}

// Does not touch ENet, so callers settle the peer beforehand. The entry is erased before the
// player object is destroyed and before callbacks run, so neither finds the departed connection in
// the list.
void NetworkManager::removeConnection(std::uint32_t id, const NetDisconnect& why) {
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [id](const auto& c) { return c->id == id; });
    if (it == connections_.end())
        return;
    const bool wasReady = (*it)->ready;
    const ObjectId player = (*it)->player;
    connections_.erase(it);
    refusals_.forget(world_->log(), id, now());
    if (GameObject* o = world_->get(player))
        world_->destroy(*o);
    // A connection that never took a seat goes without telling the callbacks, which never heard of
    // it either.
    if (wasReady) {
        notify([&](const NetCallbacks& c) {
            if (c.serverDisconnected)
                c.serverDisconnected(id, why);
        });
    }
}

void NetworkManager::spawnPlayer(Connection& c) {
    const auto& starts = config_.startPositions;
    // Start positions repeat when there are more players than places: with two positions, slot 2
    // uses index 0 and slot 3 index 1. An empty list puts players at the origin.
    const Vec3 at =
        starts.empty() ? Vec3(0) : starts[static_cast<std::size_t>(c.slot) % starts.size()];
    GameObject* o = world_->instantiate(playerTemplate_, at);
    if (!o)
        return;
    // If the template cannot be spawned the object is removed again, and the player stays
    // connected without one.
    if (!spawnObject(*o, playerTemplate_, c.id, true)) {
        world_->destroy(*o);
        return;
    }
    c.player = o->id();
}

GameObject* NetworkManager::spawn(std::string_view path, Vec3 position, Quat rotation,
                                  std::uint32_t owner) {
    if (!serverActive_) {
        world_->log().error("Network: spawn of \"" + std::string(path) +
                            "\" without an active server");
        return nullptr;
    }
    // Tested before the object is made, so a refused path leaves nothing behind in the world.
    if (!isSpawnable(path)) {
        world_->log().error("Network: template \"" + std::string(path) +
                            "\" is not registered as spawnable");
        return nullptr;
    }
    GameObject* o = world_->instantiate(path, position, rotation);
    if (!o)
        return nullptr;
    if (!spawnObject(*o, path, owner, false)) {
        world_->destroy(*o);
        return nullptr;
    }
    return o;
}

// For an object the caller already made. On failure it stays with the caller, unlike in the
// overload that creates it. Clients build their copy from path, so the object has to match that
// template.
bool NetworkManager::spawn(GameObject& object, std::string_view path, std::uint32_t owner) {
    return spawnObject(object, path, owner, false);
}

// Links an object's behaviours to its identity and to their registered classes. It must run before
// states are read or calls are made. On failure some behaviours may already be linked, so the
// callers clear manager_ again.
bool NetworkManager::attach(GameObject& object, NetworkIdentity& identity, std::string& error) {
    identity.manager_ = this;
    identity.behaviours_ = replicatedBehaviours(object);
    for (NetworkBehaviour* b : identity.behaviours_) {
        b->identity_ = &identity;
        // Looks up the dynamic type, so a behaviour held through the base pointer is found under
        // its own class.
        b->class_ = classes_.find(typeid(*b));
        if (!b->class_) {
            error = "its behaviour " + std::string(typeid(*b).name()) +
                    " is not a registered replicated class";
            return false;
        }
    }
    return true;
}

// The checks run before anything is changed, so most refusals leave the object as it was. After
// that the identity is filled in, the object registered, the start callbacks run and the clients
// told, in that order.
bool NetworkManager::spawnObject(GameObject& object, std::string_view path, std::uint32_t owner,
                                 bool player) {
    const std::string name(path);
    if (!serverActive_) {
        world_->log().error("Network: spawn of \"" + name + "\" without an active server");
        return false;
    }
    if (!isSpawnable(path)) {
        world_->log().error("Network: template \"" + name + "\" is not registered as spawnable");
        return false;
    }
    // Messages address a root, and behaviours of its children travel with it. A child spawned on
    // its own would be covered twice.
    if (object.destroyed() || object.transform().parent()) {
        world_->log().error("Network: only a live root object can be spawned (\"" + name + "\")");
        return false;
    }
    auto* identity = object.getComponent<NetworkIdentity>();
    // An identity without a number is fine here: a template may carry one that has not been used
    // yet.
    if (identity && identity->netId_) {
        world_->log().error("Network: object \"" + object.name() + "\" is spawned already");
        return false;
    }
    if (owner && !connection(owner)) {
        world_->log().error("Network: spawn of \"" + name + "\" for unknown connection " +
                            std::to_string(owner));
        return false;
    }
    if (!identity)
        identity = &object.addComponent<NetworkIdentity>();
    std::string error;
    if (!attach(object, *identity, error)) {
        world_->log().error("Network: \"" + name + "\" cannot be spawned: " + error);
        identity->manager_ = nullptr;
        return false;
    }
    // Numbers rise through the session and are not used again. Clients and handleCommand() rely on
    // this to tell an object that is gone from one that never existed.
    identity->netId_ = NetId{nextNetId_++};
    identity->owner_ = owner;
    identity->templateId_ = templateIdOf(path);
    identity->player_ = player;
    identity->onServer_ = true;
    objects_[identity->netId_.value] = object.id();
    for (NetworkBehaviour* b : identity->behaviours_)
        b->onStartServer();
    scratch_.clear();
    // Written after onStartServer(), so that values set there are part of the initial state
    // clients receive.
    NetMessages::writeSpawn(scratch_, *identity);
    const std::vector<std::uint8_t> message(scratch_.bytes().begin(), scratch_.bytes().end());
    // The host's own client is included, because this message is what makes it run onStartClient()
    // on the shared object.
    sendToClients(message, true);
    return true;
}

// A malformed or impossible command drops the sender; one that merely comes too late or lacks
// authority is ignored. When the header has been read, r stands at the arguments, which invoke()
// goes on to read.
bool NetworkManager::handleCommand(Connection& c, NetReader& r, std::string& error) {
    std::uint32_t id = 0;
    std::uint32_t netId = 0;
    if (!NetMessages::readCall(r, true, id, netId, error))
        return false;
    const auto found = classes_.method(id);
    if (!found.method || !found.method->command) {
        error = "unknown command " + hex(id);
        return false;
    }
    const std::string& name = found.method->name;
    GameObject* object = findObject(netId);
    if (!object) {
        // Identities are never reused: one issued before is an object gone meanwhile, which a
        // client may well not have heard of yet.
        if (netId != 0 && netId < nextNetId_) {
            world_->log().debug("Network: " + name + " for object " + std::to_string(netId) +
                                ", which is gone");
            return true;
        }
        error = name + " for unknown object " + std::to_string(netId);
        return false;
    }
    auto* identity = object->getComponent<NetworkIdentity>();
    // An object with owner 0 takes no command from a client, because connection ids start at 1.
    if (!identity || identity->owner_ != c.id) {
        logRefusal(c.id, "Network: " + name + " refused: connection " + std::to_string(c.id) +
                             " has no authority over object " + std::to_string(netId));
        return true;
    }
    // c is not used from here on, since the handler may have ended the connection.
    switch (invoke(*identity, found, r)) {
        case Invoked::Ran:
            return true;
        case Invoked::BadArguments:
            error = name + ": " + r.error();
            return false;
        case Invoked::NoBehaviour:
            break;
    }
    error = name + " for object " + std::to_string(netId) + ", which has no " + found.owner->name;
    return false;
}

// On BadArguments the reason is left in args. The loop is left straight after the handler runs,
// because the handler may destroy the object and with it the list being walked.
NetworkManager::Invoked NetworkManager::invoke(NetworkIdentity& identity,
                                               const NetClassRegistry::Found& found,
                                               NetReader& args) {
    // The object's first behaviour of the method's class takes it.
    for (NetworkBehaviour* b : identity.behaviours_) {
        if (b->class_ != found.owner)
            continue;
        return found.method->invoke(*b, args, *this) ? Invoked::Ran : Invoked::BadArguments;
    }
    return Invoked::NoBehaviour;
}

// Adds a message to the connection's batch. It leaves with the next flush, or earlier when the
// batch is full.
void NetworkManager::sendTo(Connection& c, std::span<const std::uint8_t> message) {
    if (c.closing)
        return;
    // The 5 allows for the length prefix. A message that fits in no packet is reported and not
    // sent, and the connection goes on.
    if (message.size() + 5 > config_.maxPacketBytes) {
        world_->log().error("Network: a message of " + std::to_string(message.size()) +
                            " bytes is over the packet limit; not sent");
        return;
    }
    // With the default 32768, a batch of 32000 bytes and a message of 800 come to 32805, so the
    // batch is sent first and the message starts a new one. A message above batchBytes but within
    // the packet limit goes into an empty batch.
    if (c.batch.size() + message.size() + 5 > config_.batchBytes)
        flushConnection(c);
    frame(c.batch, message);
    ++stats_.messagesSent;
}

// includeLocal is false for states and destructions, which the host's own client already sees on
// the shared objects. Spawns and remote calls include it, because there the message itself
// triggers the callback or handler.
void NetworkManager::sendToClients(std::span<const std::uint8_t> message, bool includeLocal) {
    for (auto& c : connections_) {
        if (c->ready && (includeLocal || !c->local))
            sendTo(*c, message);
    }
}

void NetworkManager::flushConnection(Connection& c) {
    if (c.batch.size() == 0)
        return;
    // A view into the batch, not a copy, so the batch may be cleared only once the bytes have been
    // handed on.
    const auto bytes = c.batch.bytes();
    ++stats_.packetsSent;
    stats_.payloadBytesSent += bytes.size();
    if (c.local) {
        client_.inbox.emplace_back(bytes.begin(), bytes.end());
    } else if (c.memory) {
        c.memory(bytes);
    } else if (c.peer) {
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        // ENet owns the packet after a successful send; after a failed one it is still ours to
        // destroy. Reliable packets on the single channel arrive in order, so a client sees an
        // object's spawn before its states.
        if (enet_peer_send(c.peer, 0, packet) != 0) {
            enet_packet_destroy(packet);
            world_->log().error("Network: a packet of " + std::to_string(bytes.size()) +
                                " bytes to connection " + std::to_string(c.id) +
                                " could not be sent");
        }
    }
    c.batch.clear();
}

// Writes one State message for each changed object and sends the same bytes to the remote players.
void NetworkManager::sendStates() {
    bool anyRemote = false;
    for (const auto& c : connections_)
        anyRemote = anyRemote || (c->ready && !c->local && !c->closing);
    for (const auto& [netId, id] : objects_) {
        GameObject* o = world_->get(id);
        auto* identity = o ? o->getComponent<NetworkIdentity>() : nullptr;
        if (!identity)
            continue;
        bool dirty = false;
        // Bits set on a behaviour whose class has no replicated variables do not count, as there
        // would be nothing to write.
        for (const NetworkBehaviour* b : identity->behaviours_)
            dirty = dirty || (b->dirtyBits_ && b->class_ && !b->class_->vars.empty());
        if (!dirty)
            continue;
        if (anyRemote) {
            scratch_.clear();
            NetMessages::writeState(scratch_, netId, *identity);
            sendToClients(scratch_.bytes(), false);
        }
        // Cleared even when no remote player is connected. Nothing is lost, since a later joiner
        // gets the complete values in its Spawn message.
        for (NetworkBehaviour* b : identity->behaviours_)
            b->dirtyBits_ = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Calls from behaviours.

NetWriter* NetworkManager::beginCall(NetworkBehaviour& sender, std::uint32_t id, bool command,
                                     std::span<const NetArgKind> kinds) {
    // First half of a call: checks it and writes its header into call_. The behaviour then appends
    // the arguments and finishes with endCall(). There is one such buffer, so calls cannot be
    // nested between the two halves. A null return means the reason is logged and nothing is sent.
    const auto found = classes_.method(id);
    if (!found.method) {
        world_->log().error("Network: no " + std::string(command ? "command" : "remote call") +
                            " has the identifier " + hex(id));
        return nullptr;
    }
    const NetMethod& m = *found.method;
    if (m.command != command) {
        world_->log().error("Network: " + m.name + " is " +
                            (m.command ? "a command" : "a remote call"));
        return nullptr;
    }
    // Number, order and kind of the arguments must match the declaration, because the receiver
    // decodes by the declaration alone.
    if (!std::equal(kinds.begin(), kinds.end(), m.args.begin(), m.args.end())) {
        world_->log().error("Network: " + m.name + " takes " + kindsText(m.args) + ", not " +
                            kindsText(kinds));
        return nullptr;
    }
    if (command && !client_.active) {
        world_->log().error("Command function " + m.name + " called on server.");
        return nullptr;
    }
    if (!command && !serverActive_) {
        world_->log().error("RPC Function " + m.name + " called on client.");
        return nullptr;
    }
    NetworkIdentity* identity = sender.identity_;
    // The object must be spawned, and by this manager, or its number would mean nothing to the
    // receiver.
    if (!identity || !identity->netId_ || identity->manager_ != this) {
        world_->log().error("Network: " + m.name + " on \"" + sender.gameObject().name() +
                            "\", which is not network-spawned");
        return nullptr;
    }
    // A joined client checks authority itself, since the host would refuse the command anyway. On
    // a host serverActive_ is true and the command runs directly.
    if (command && !serverActive_ && identity->owner_ != client_.id) {
        world_->log().warning("Network: " + m.name +
                              " not sent: this player has no authority over object " +
                              std::to_string(identity->netId_.value));
        return nullptr;
    }
    call_.clear();
    NetMessages::writeCall(call_, command, id, identity->netId_.value);
    return &call_;
}

void NetworkManager::endCall(NetworkBehaviour& sender, std::uint32_t id, bool command) {
    // Copied: a handler run from here may itself send.
    const std::vector<std::uint8_t> message(call_.bytes().begin(), call_.bytes().end());
    // The host drops a client over a command this large, so it is stopped here with an error
    // instead.
    if (message.size() > config_.maxMessageBytes) {
        const auto found = classes_.method(id);
        world_->log().error("Network: " + found.method->name +
                            " not sent: " + std::to_string(message.size()) +
                            " bytes, over the limit of " + std::to_string(config_.maxMessageBytes));
        return;
    }
    // Remote calls are only queued, even for the host's own client, which runs them when pump()
    // next reads its inbox.
    if (!command) {
        sendToClients(message, true);
        return;
    }
    if (!serverActive_) {
        sendToServer(message);
        return;
    }
    // On the host a command runs at once, on the server's object.
    const auto found = classes_.method(id);
    // The message just written is read back, so a command on the host goes through the same
    // decoding as one from the network. The two reads below step over the header, and their
    // results are not tested because writeCall() has just produced it.
    NetReader r(message);
    std::uint32_t kind = 0;
    std::uint32_t callId = 0;
    std::uint32_t netId = 0;
    std::string error;
    r.readPacked(kind);
    NetMessages::readCall(r, true, callId, netId, error);
    switch (invoke(*sender.identity_, found, r)) {
        case Invoked::Ran:
            // Returns without touching sender, which the handler may have destroyed.
            return;
        case Invoked::BadArguments:
            world_->log().error("Network: " + found.method->name + ": " + r.error());
            return;
        case Invoked::NoBehaviour:
            break;
    }
    world_->log().error("Network: " + found.method->name + " on \"" + sender.gameObject().name() +
                        "\", which has no " + found.owner->name);
}

// Null both for an unknown number and for a registered object the world no longer has.
GameObject* NetworkManager::findObject(std::uint32_t netId) const {
    auto it = objects_.find(netId);
    return it == objects_.end() ? nullptr : world_->get(it->second);
}

// Gives 0 for null, for a destroyed object, for one not spawned and for one that belongs to
// another manager.
std::uint32_t NetworkManager::netIdOf(const GameObject* object) const {
    if (!object || object->destroyed())
        return 0;
    auto* identity = object->getComponent<NetworkIdentity>();
    return identity && identity->manager_ == this ? identity->netId_.value : 0;
}

GameObject* NetworkManager::playerObject(std::uint32_t id) const {
    if (serverActive_) {
        const Connection* c = connection(id);
        return c ? world_->get(c->player) : nullptr;
    }
    // A client has no list of connections, so it searches its copies for a player object with that
    // owner.
    for (const auto& [netId, objectId] : objects_) {
        GameObject* o = world_->get(objectId);
        auto* identity = o ? o->getComponent<NetworkIdentity>() : nullptr;
        if (identity && identity->player_ && identity->owner_ == id)
            return o;
    }
    return nullptr;
}

// Null until the Welcome has arrived, because the client's own connection id is not known before
// that.
GameObject* NetworkManager::localPlayer() const {
    return client_.active && client_.ready ? playerObject(client_.id) : nullptr;
}

// Takes a disappearing object out of the tables and, on the server, tells the clients.
void NetworkManager::identityDestroyed(NetworkIdentity& identity) {
    const std::uint32_t netId = identity.netId_.value;
    identity.manager_ = nullptr;
    if (!netId)
        return;
    // The object id is compared too, because numbers start at 1 again with each server. An object
    // left over from an earlier session as number 3 must not remove the new number 3.
    auto it = objects_.find(netId);
    if (it == objects_.end() || it->second != identity.gameObject().id())
        return;
    objects_.erase(it);
    if (identity.onServer_ && serverActive_) {
        // Uses its own writer, as objects can be destroyed while scratch_ holds another message.
        NetWriter w;
        NetMessages::writeDestroy(w, netId);
        sendToClients(w.bytes(), false);
        // The connection forgets its player, so leaving later does not try to destroy it again.
        for (auto& c : connections_) {
            if (c->player == identity.gameObject().id())
                c->player = {};
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Client side.

void NetworkManager::serviceClient() {
    ENetEvent event;
    // Tested each round because a message or callback may have ended the client, which clears the
    // host pointer.
    while (client_.active && client_.host && enet_host_service(client_.host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // Must be set before flushClient(), which otherwise keeps the greeting in the
                // batch.
                client_.connected = true;
                // From here the host has the greeting limit to welcome this player.
                client_.opened = now();
                client_.heardAt = client_.host->serviceTime;
                sendHello();
                flushClient();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                client_.heardAt = client_.host->serviceTime;
                handleClientPacket({event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                // The reason comes from the best source there is: the host's own words if a
                // Disconnect message arrived, otherwise whether a connection ever existed, and
                // then ENet's code, where 0 means silence.
                NetDisconnect why;
                if (client_.told)
                    why = *client_.told;
                else if (!client_.connected)
                    why = {NetDisconnectCause::Unreachable,
                           "No host answered at " + client_.address + "."};
                else if (event.data == 0)
                    why = {NetDisconnectCause::TimedOut, "The connection to the host timed out."};
                else
                    why = {NetDisconnectCause::Left, "The host closed the connection."};
                world_->log().info("Network: the connection to " + client_.address +
                                   " ended: " + why.reason);
                client_.peer->data = nullptr;
                // Destroyed directly and not retired, as the link is closed and there is nothing
                // left to send. Both pointers are cleared before clientEnded(), which would
                // otherwise retire a freed host.
                enet_host_destroy(client_.host);
                client_.host = nullptr;
                client_.peer = nullptr;
                clientEnded(why);
                return;
            }
            default:
                break;
        }
    }
}

// The host applies maxMessageBytes to the greeting as well, so the signatures of the registered
// classes have to fit within it.
void NetworkManager::sendHello() {
    NetWriter w;
    NetMessages::writeHello(w, classes_.signatures());
    sendToServer(w.bytes());
}

// Uses the same early flush as sendTo(). Before the connection stands the flush keeps the batch,
// so messages pile up in order.
void NetworkManager::sendToServer(std::span<const std::uint8_t> message) {
    if (client_.batch.size() + message.size() + 5 > config_.batchBytes)
        flushClient();
    frame(client_.batch, message);
    ++stats_.messagesSent;
}

void NetworkManager::flushClient() {
    if (client_.batch.size() == 0)
        return;
    const auto bytes = client_.batch.bytes();
    if (client_.memory) {
        client_.memory(bytes);
    } else if (client_.peer && client_.connected) {
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        // As on the server, a packet ENet did not take has to be destroyed here.
        if (enet_peer_send(client_.peer, 0, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(client_.host);
    } else {
        return;  // kept until the host answers
    }
    // Counted only for a batch that was handed on, not for one kept back above.
    ++stats_.packetsSent;
    stats_.payloadBytesSent += bytes.size();
    client_.batch.clear();
}

// Counterpart of receiveFromConnection() for a memory client. Ignored when no client runs and for
// the host's own client, which is fed through its inbox.
void NetworkManager::receiveFromServer(std::span<const std::uint8_t> packet) {
    if (client_.active && !client_.local)
        handleClientPacket(packet);
}

// Reads the framing described at handleServerPacket(), but without a message size or rate limit,
// as the host sends whole worlds to a joiner.
void NetworkManager::handleClientPacket(std::span<const std::uint8_t> packet) {
    if (packet.size() > config_.maxServerPacketBytes) {
        clientFailed("a packet of " + std::to_string(packet.size()) + " bytes");
        return;
    }
    if (packet.empty()) {
        clientFailed("an empty packet");
        return;
    }
    // A message such as a farewell may end the client, and what follows it in the packet is then
    // skipped.
    while (!packet.empty() && client_.active) {
        NetReader frames(packet);
        std::uint32_t length = 0;
        if (!frames.readPacked(length)) {
            clientFailed("a message length: " + frames.error());
            return;
        }
        if (length == 0 || length > frames.remaining()) {
            clientFailed("a message length of " + std::to_string(length) + " with " +
                         std::to_string(frames.remaining()) + " bytes left");
            return;
        }
        NetReader r(packet.subspan(frames.position(), length));
        packet = packet.subspan(frames.position() + length);
        ++stats_.messagesReceived;
        std::string error;
        if (!handleClientMessage(r, error)) {
            clientFailed(error);
            return;
        }
    }
}

// Tells a late message from a wrong one. Spawn numbers arrive in rising order, so with 12 as the
// highest seen, a state for a missing object 9 is ignored while one for 15 is an error.
bool NetworkManager::onceKnown(std::uint32_t netId) const {
    // The host's own client shares the server's objects, which may go before it reads of them.
    return netId != 0 && (client_.local || netId <= client_.highestSeen);
}

// False makes handleClientPacket() give up on the connection. Messages about objects that are
// already gone return true.
bool NetworkManager::handleClientMessage(NetReader& r, std::string& error) {
    std::uint32_t kind = 0;
    if (!r.readPacked(kind)) {
        error = "a message kind: " + r.error();
        return false;
    }
    const auto k = static_cast<MessageKind>(kind);
    // A Disconnect is allowed before the welcome because that is how a refused player learns the
    // reason.
    if (!client_.ready && k != MessageKind::Welcome && k != MessageKind::Disconnect) {
        error = "message kind " + std::to_string(kind) + " before the welcome";
        return false;
    }
    switch (k) {
        case MessageKind::Welcome: {
            std::uint32_t id = 0;
            if (!NetMessages::readWelcome(r, id, error))
                return false;
            if (client_.ready) {
                error = "a second welcome";
                return false;
            }
            // Stored before the callbacks run, so they already see a joined client with its id.
            // The host's own client gets no Welcome, as startLocalClient() sets these values.
            client_.id = id;
            client_.ready = true;
            world_->log().info("Network: joined " + client_.address + " as connection " +
                               std::to_string(id));
            notify([](const NetCallbacks& c) {
                if (c.clientConnected)
                    c.clientConnected();
            });
            return true;
        }
        case MessageKind::Disconnect: {
            NetDisconnect told;
            if (!NetMessages::readDisconnect(r, told, error))
                return false;
            // Kept until ENet reports the close, when serviceClient() uses it as the reason.
            client_.told = told;
            if (client_.memory) {
                // No transport to close: the farewell is the end.
                const NetDisconnect why = *client_.told;
                // Given a copy, because clientEnded() resets client_, and client_.told with it,
                // while still using the reason.
                clientEnded(why);
            }
            return true;
        }
        case MessageKind::Spawn:
            return handleSpawn(r, error);
        case MessageKind::Destroy: {
            std::uint32_t netId = 0;
            if (!NetMessages::readDestroy(r, netId, error))
                return false;
            if (GameObject* o = findObject(netId)) {
                if (!client_.local)
                    world_->destroy(*o);
                return true;
            }
            if (onceKnown(netId))
                return true;
            error = "destruction of unknown object " + std::to_string(netId);
            return false;
        }
        case MessageKind::State: {
            std::uint32_t netId = 0;
            if (!NetMessages::readStateObject(r, netId, error))
                return false;
            GameObject* o = findObject(netId);
            auto* identity = o ? o->getComponent<NetworkIdentity>() : nullptr;
            if (!identity) {
                if (onceKnown(netId))
                    return true;
                error = "state of unknown object " + std::to_string(netId);
                return false;
            }
            if (client_.local)
                return true;  // the server's own object already holds it
            if (!NetMessages::readStates(r, *identity, false)) {
                error = "state of object " + std::to_string(netId) + ": " + r.error();
                return false;
            }
            return true;
        }
        case MessageKind::Rpc:
            return handleRpc(r, error);
        case MessageKind::Command: {
            std::uint32_t id = 0;
            if (!NetMessages::readCallId(r, true, id, error))
                return false;
            const auto found = classes_.method(id);
            if (!found.method || !found.method->command) {
                error = "unknown command " + hex(id);
                return false;
            }
            // Sender 0 stands for the host, which has no connection id on this side.
            logRefusal(0, "Command " + found.method->name + " called on client.", LogLevel::Error);
            return true;
        }
        case MessageKind::Hello:
            error = "a greeting, which only a client sends";
            return false;
    }
    error = "unknown message kind " + std::to_string(kind);
    return false;
}

// A remote client builds its copy here step by step, and nothing is registered until template,
// attachment and initial state have all succeeded. A failure removes the half-made object and ends
// the connection.
bool NetworkManager::handleSpawn(NetReader& r, std::string& error) {
    NetMessages::Spawn spawn;
    if (!NetMessages::readSpawn(r, spawn, error))
        return false;
    const std::uint32_t netId = spawn.netId;
    const std::uint32_t templateId = spawn.templateId;
    Quat rotation = spawn.rotation;
    auto path = spawnables_.find(templateId);
    if (path == spawnables_.end()) {
        error = "a spawn of unregistered template " + hex(templateId);
        return false;
    }
    if (client_.local) {
        // The host's own client: the object is the server's.
        GameObject* o = findObject(netId);
        // The object may be gone before its message is read; there is then nothing to start, and
        // that is no error.
        if (auto* identity = o ? o->getComponent<NetworkIdentity>() : nullptr)
            startOnClient(*identity);
        return true;
    }
    // Numbers must rise. With 12 as the highest seen, 13 is accepted while 12 and 9 are refused,
    // even if their objects have since been destroyed. Zero is refused by the same test.
    if (findObject(netId) || netId <= client_.highestSeen) {
        error = "a second spawn of object " + std::to_string(netId);
        return false;
    }
    // More than a battle can hold is a host trying to use this device up.
    if (objects_.size() >= config_.maxObjects) {
        error = "a spawn beyond " + std::to_string(config_.maxObjects) + " objects at once";
        return false;
    }
    // normalize() divides by the length, so a rotation shorter than about 0.001 is refused first.
    // Other lengths are accepted and scaled to one.
    const float lengthSquared = rotation.x * rotation.x + rotation.y * rotation.y +
                                rotation.z * rotation.z + rotation.w * rotation.w;
    if (lengthSquared < 1e-6f) {
        error = "a spawn with a zero rotation";
        return false;
    }
    rotation = glm::normalize(rotation);
    GameObject* o = world_->instantiate(path->second, spawn.position, rotation);
    if (!o) {
        error = "a spawn of \"" + path->second + "\", which cannot be made";
        return false;
    }
    auto* identity = o->getComponent<NetworkIdentity>();
    if (!identity)
        identity = &o->addComponent<NetworkIdentity>();
    if (!attach(*o, *identity, error)) {
        identity->manager_ = nullptr;
        world_->destroy(*o);
        return false;
    }
    // Needs the behaviours linked by attach(). Reading the values before startOnClient() lets
    // onStartClient() see the complete initial state.
    if (!NetMessages::readStates(r, *identity, true)) {
        error = "a spawn of \"" + path->second + "\": " + r.error();
        identity->manager_ = nullptr;
        world_->destroy(*o);
        return false;
    }
    identity->netId_ = NetId{netId};
    identity->owner_ = spawn.owner;
    identity->templateId_ = templateId;
    identity->player_ = spawn.player;
    // Raised as soon as the copy stands, before the callbacks, so that late messages about this
    // object are recognised even after it is gone.
    client_.highestSeen = std::max(client_.highestSeen, netId);
    objects_[netId] = o->id();
    startOnClient(*identity);
    return true;
}

void NetworkManager::startOnClient(NetworkIdentity& identity) {
    // Settled before the callbacks below, which may ask isLocalPlayer().
    identity.localPlayer_ = identity.player_ && identity.owner_ == client_.id;
    if (identity.player_) {
        // Only the local player's camera stays on, or the view could come from somebody else's
        // player. The camera has to be a direct child named exactly "Camera"; deeper ones are not
        // looked at.
        for (Transform* child : identity.gameObject().transform().children()) {
            if (child->gameObject().name() == "Camera")
                child->gameObject().setActive(identity.localPlayer_);
        }
    }
    // A copy, so the loops do not walk the identity's own list while game code runs.
    const auto behaviours = identity.behaviours_;
    for (NetworkBehaviour* b : behaviours)
        b->onStartClient();
    // Runs after onStartClient() has been called on all of the object's behaviours, so the local
    // player's setup can rely on the others having started.
    if (identity.localPlayer_) {
        for (NetworkBehaviour* b : behaviours)
            b->onStartLocalPlayer();
    }
}

// Mirrors handleCommand() without an authority test, because the host may call on every object. On
// the host itself the handler runs on the shared object.
bool NetworkManager::handleRpc(NetReader& r, std::string& error) {
    std::uint32_t id = 0;
    std::uint32_t netId = 0;
    if (!NetMessages::readCall(r, false, id, netId, error))
        return false;
    const auto found = classes_.method(id);
    if (!found.method || found.method->command) {
        error = "unknown remote call " + hex(id);
        return false;
    }
    GameObject* o = findObject(netId);
    auto* identity = o ? o->getComponent<NetworkIdentity>() : nullptr;
    if (!identity) {
        if (onceKnown(netId))
            return true;
        error = found.method->name + " for unknown object " + std::to_string(netId);
        return false;
    }
    for (NetworkBehaviour* b : identity->behaviours_) {
        if (b->class_ != found.owner)
            continue;
        // As in invoke(), the first behaviour of the class takes the call, and the list is not
        // touched again after the handler.
        if (!found.method->invoke(*b, r, *this)) {
            error = found.method->name + ": " + r.error();
            return false;
        }
        return true;
    }
    error = found.method->name + " for object " + std::to_string(netId) + ", which has no " +
            found.owner->name;
    return false;
}

void NetworkManager::clientFailed(const std::string& reason) {
    world_->log().warning("Network: dropped the connection to " + client_.address + ": " + reason);
    if (client_.local) {
        // Our own server wrote it: a fault here, not a hostile peer.
        world_->log().error("Network: the host's own client cannot read its server: " + reason);
        // The session goes on. The rest of the packet is skipped, but the host and its players are
        // not taken down.
        return;
    }
    if (client_.peer) {
        client_.peer->data = nullptr;
        enet_peer_disconnect(client_.peer, kCodeDropped);
        enet_host_flush(client_.host);
        retire(client_.host);
        // Cleared because the host now belongs to retired_, and clientEnded() would hand it over a
        // second time.
        client_.host = nullptr;
        client_.peer = nullptr;
    }
    clientEnded({NetDisconnectCause::Malformed, "The host sent a broken message: " + reason});
}

// Common end of a client session. It resets the state, then removes the copies and tells the
// callbacks last. The reason must not refer into client_, which is reset halfway through.
void NetworkManager::clientEnded(const NetDisconnect& why) {
    const bool wasLocal = client_.local;
    std::vector<ObjectId> copies;
    if (!wasLocal) {
        // The ids are copied and objects_ is emptied before anything is destroyed, because
        // identityDestroyed() erases from objects_. With the table empty it finds nothing and
        // returns. On a host the table is the server's and is left alone.
        for (const auto& [netId, id] : objects_)
            copies.push_back(id);
        objects_.clear();
    }
    if (client_.peer)
        client_.peer->data = nullptr;
    if (client_.host)
        retire(client_.host);
    client_ = ClientSide{};
    for (ObjectId id : copies) {
        GameObject* o = world_->get(id);
        if (!o)
            continue;
        // When the setting is off, the copies stay in the world, no longer tracked by the manager.
        if (config_.destroyCopiesOnDisconnect)
            world_->destroy(*o);
    }
    notify([&](const NetCallbacks& c) {
        if (c.clientDisconnected)
            c.clientDisconnected(why);
    });
}

// ---------------------------------------------------------------------------------------------
// Limits in time and size that ENet does not keep for us.

int NetworkManager::interceptServer(ENetHost* host, ENetEvent*) {
    // The limit is the host's own: its table names the connection each datagram belongs to.
    const OversizedFragment found = findOversizedFragment(*host, host->maximumPacketSize);
    if (found.totalLength == 0)
        return 0;
    if (found.peer && found.peer->data)
        static_cast<Connection*>(found.peer->data)->oversized = found.totalLength;
    return 1;  // ENet would drop it without a word and stall the sender's channel
}

// Same test on the joining side, where data points to client_. checkClientTimers() acts on the
// mark.
int NetworkManager::interceptClient(ENetHost* host, ENetEvent*) {
    const OversizedFragment found = findOversizedFragment(*host, host->maximumPacketSize);
    if (found.totalLength == 0)
        return 0;
    if (found.peer && found.peer->data)
        static_cast<ClientSide*>(found.peer->data)->oversized = found.totalLength;
    return 1;
}

std::uint32_t NetworkManager::silentMs(const ENetPeer* peer, std::uint32_t heardAt) const {
    // ENet notes every acknowledgement (of data or of its own pings, sent while all is quiet);
    // the layer notes every packet.
    std::uint32_t last = heardAt;
    // Takes the later of the two signs of life, with ENet's macro because its millisecond clock
    // wraps around. Heard at 10000 and acknowledged at 12500, a peer at time 13000 has been silent
    // for 500 ms. Zero means that nothing has been acknowledged yet.
    if (peer->lastReceiveTime != 0 && ENET_TIME_LESS(last, peer->lastReceiveTime))
        last = peer->lastReceiveTime;
    return ENET_TIME_DIFFERENCE(enet_time_get(), last);
}

void NetworkManager::checkServerTimers() {
    const double t = now();
    const double greeting = config_.greetingMs / 1000.0;
    std::vector<std::uint32_t> ids;
    // A snapshot of ids, since dropping a connection erases it and runs callbacks that may drop
    // others. Each one is looked up again before use.
    for (const auto& c : connections_)
        ids.push_back(c->id);
    for (std::uint32_t id : ids) {
        Connection* c = connection(id);
        if (!c || c->local || c->closing)
            continue;
        // Applies to memory connections as well. The silence test below does not, as they have no
        // peer to measure.
        if (!c->ready && t - c->opened >= greeting) {
            kick(*c, NetDisconnectCause::TimedOut,
                 "no greeting within " + std::to_string(config_.greetingMs) + " ms");
            continue;
        }
        if (c->peer && silentMs(c->peer, c->heardAt) >= config_.timeoutMs) {
            const NetDisconnect why{NetDisconnectCause::TimedOut,
                                    "Connection " + std::to_string(id) + " timed out."};
            world_->log().info("Network: connection " + std::to_string(id) + " (" + c->address +
                               ") ended: " + why.reason);
            c->peer->data = nullptr;
            // Frees the place at once without sending anything, because nobody is answering. That
            // is why neither a goodbye nor linger() is needed here.
            enet_peer_reset(c->peer);
            c->peer = nullptr;
            removeConnection(id, why);
        }
    }
}

void NetworkManager::checkClientTimers() {
    // Marked by interceptClient() during service. It is handled here, outside ENet's callback.
    if (client_.oversized) {
        clientFailed("a packet of " + std::to_string(client_.oversized) +
                     " bytes, over the limit of " + std::to_string(config_.maxServerPacketBytes));
        return;
    }
    if (!client_.host || !client_.peer)
        return;
    // Counts from the request until the host answers, and from the answer on afterwards, because
    // serviceClient() restarts opened when the connection stands.
    const double waited = now() - client_.opened;
    NetDisconnect why;
    // Three phases with their own limits: reaching the host within timeoutMs, being welcomed
    // within greetingMs, and after that not falling silent for timeoutMs.
    if (!client_.connected) {
        if (waited < config_.timeoutMs / 1000.0)
            return;
        why = {NetDisconnectCause::Unreachable, "No host answered at " + client_.address + "."};
    } else if (!client_.ready && waited >= config_.greetingMs / 1000.0) {
        why = {NetDisconnectCause::TimedOut,
               "The host at " + client_.address + " did not let this player in."};
    } else if (silentMs(client_.peer, client_.heardAt) >= config_.timeoutMs) {
        why = {NetDisconnectCause::TimedOut, "The connection to the host timed out."};
    } else {
        return;
    }
    world_->log().info("Network: the connection to " + client_.address + " ended: " + why.reason);
    client_.peer->data = nullptr;
    if (why.cause == NetDisconnectCause::TimedOut && client_.ready) {
        enet_peer_reset(client_.peer);
    } else {
        // A host that answers but never lets us in hears that we go.
        enet_peer_disconnect_now(client_.peer, kCodeLeft);
    }
    // disconnect_now has already sent its notice, so the host can go without being retired.
    enet_host_destroy(client_.host);
    client_.host = nullptr;
    client_.peer = nullptr;
    clientEnded(why);
}

// Called for a newcomer who is not refused outright. It first limits those still to greet and then
// makes sure that ENet has a free place.
void NetworkManager::makeRoom() {
    // Too many still to greet: the one that has waited longest goes.
    for (;;) {
        // One connection goes per round, and the list is searched afresh because the kick changed
        // it. With a limit of 8, the ninth waiting connection pushes out the one with the smallest
        // opened time.
        Connection* oldest = nullptr;
        int waiting = 0;
        for (const auto& c : connections_) {
            if (c->local || c->closing || c->ready)
                continue;
            ++waiting;
            if (!oldest || c->opened < oldest->opened)
                oldest = c.get();
        }
        // At least one may wait, and of equal times the earlier entry goes first, so the newcomer
        // just added is not the one dropped.
        if (!oldest || waiting <= std::max(config_.maxUngreeted, 1))
            break;
        kick(*oldest, NetDisconnectCause::Refused, "too many connections waiting to greet");
    }
    if (!serverHost_)
        return;
    // Counts free places in ENet's table. With fewer than two, departing peers lose the rest of
    // their second to acknowledge, which matters less than letting the next player in.
    std::size_t free = 0;
    for (std::size_t i = 0; i < serverHost_->peerCount; ++i)
        free += serverHost_->peers[i].state == ENET_PEER_STATE_DISCONNECTED;
    // Keep a place for the next player: peers on their way out give theirs up at once.
    if (free < 2)
        releaseLingering(true);
}

// The connect id is stored because ENet reuses peer structures; the pointer alone could later mean
// somebody else.
void NetworkManager::linger(ENetPeer* peer) {
    lingering_.push_back({peer, peer->connectID, now() + kLingerSeconds});
}

// Called each frame for entries whose time is up, and with all set when places are short.
void NetworkManager::releaseLingering(bool all) {
    const double t = now();
    std::erase_if(lingering_, [&](const Lingering& l) {
        // Gone by itself, or its place already taken by someone new.
        if (l.peer->state == ENET_PEER_STATE_DISCONNECTED || l.peer->connectID != l.connectId ||
            l.peer->data != nullptr)
            return true;
        if (!all && t < l.until)
            return false;
        // Reached only if the place is still held by the same departing peer, so a player who has
        // taken it over is not cut off.
        enet_peer_reset(l.peer);
        return true;
    });
}

}  // namespace sl
