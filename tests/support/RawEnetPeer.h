#pragma once

// Peers that speak ENet and the layer's messages by hand, so that tests can do what the game
// never would: connect and say nothing, send a packet too large, accept a player and never let it
// in, spawn without end.

#include <enet/enet.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/NetReader.h"
#include "net/NetWriter.h"

namespace sl::test {

inline constexpr std::uint32_t kRawConnectMagic = 0x534C4E31;  // what the layer expects
inline constexpr std::uint32_t kRawSpawn = 3;
inline constexpr std::uint32_t kRawHello = 6;
inline constexpr std::uint32_t kRawWelcome = 7;
inline constexpr std::uint32_t kRawDisconnect = 8;

// One packet of the layer: messages, each behind its length.
inline std::vector<std::uint8_t> rawBatch(std::initializer_list<const NetWriter*> messages) {
    NetWriter batch;
    for (const NetWriter* m : messages) {
        batch.writePacked(static_cast<std::uint32_t>(m->size()));
        batch.writeBytes(m->bytes());
    }
    return {batch.bytes().begin(), batch.bytes().end()};
}

inline NetWriter rawHello(const std::vector<std::string>& signatures) {
    NetWriter hello;
    hello.writePacked(kRawHello);
    hello.writePacked(1);
    hello.writePacked(static_cast<std::uint32_t>(signatures.size()));
    for (const std::string& s : signatures)
        hello.writeString(s);
    return hello;
}

// What one raw connection has seen.
struct RawLink {
    ENetPeer* peer = nullptr;
    bool connected = false;
    bool disconnected = false;
    std::uint32_t welcomedAs = 0;
    std::string farewell;              // the reason of a Disconnect message
    std::vector<std::uint32_t> kinds;  // of every message received
};

inline void rawRead(RawLink& link, std::span<const std::uint8_t> packet) {
    NetReader batch(packet);
    while (!batch.atEnd()) {
        std::uint32_t length = 0;
        if (!batch.readPacked(length) || length > batch.remaining())
            return;
        NetReader m(packet.subspan(batch.position(), length));
        for (std::uint32_t i = 0; i < length; ++i) {
            std::uint8_t skip = 0;
            batch.readByte(skip);
        }
        std::uint32_t kind = 0;
        m.readPacked(kind);
        link.kinds.push_back(kind);
        if (kind == kRawWelcome) {
            m.readPacked(link.welcomedAs);
        } else if (kind == kRawDisconnect) {
            std::uint32_t cause = 0;
            m.readPacked(cause);
            m.readString(link.farewell);
        }
    }
}

inline void rawSend(ENetHost* host, ENetPeer* peer, std::span<const std::uint8_t> bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, packet) != 0)
        enet_packet_destroy(packet);
    enet_host_flush(host);
}

// Any number of connections from one socket to a host on 127.0.0.1.
class RawClient {
public:
    explicit RawClient(std::size_t links = 1) : host_(enet_host_create(nullptr, links, 1, 0, 0)) {
        links_.reserve(links);
    }
    ~RawClient() {
        if (host_)
            enet_host_destroy(host_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Knocks with the game's magic number; returns the link's index.
    std::size_t connect(std::uint16_t port) {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        RawLink link;
        link.peer = enet_host_connect(host_, &address, 1, kRawConnectMagic);
        links_.push_back(link);
        return links_.size() - 1;
    }

    void service() {
        ENetEvent event;
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            RawLink* link = find(event.peer);
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (link)
                    rawRead(*link, {event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
            } else if (link && event.type == ENET_EVENT_TYPE_CONNECT) {
                link->connected = true;
            } else if (link && event.type == ENET_EVENT_TYPE_DISCONNECT) {
                link->disconnected = true;
            }
        }
    }

    void send(std::size_t index, std::span<const std::uint8_t> bytes) {
        rawSend(host_, links_[index].peer, bytes);
    }

    RawLink& link(std::size_t index) { return links_[index]; }
    std::size_t size() const { return links_.size(); }
    bool valid() const { return host_ != nullptr; }

private:
    RawLink* find(ENetPeer* peer) {
        for (RawLink& l : links_) {
            if (l.peer == peer)
                return &l;
        }
        return nullptr;
    }

    ENetHost* host_;
    std::vector<RawLink> links_;
};

// A host on 127.0.0.1 and a free port that lets ENet connect and then does only what the test
// says.
class RawHost {
public:
    RawHost() {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        host_ = enet_host_create(&address, 4, 1, 0, 0);
        if (host_) {
            ENetAddress bound{};
            enet_socket_get_address(host_->socket, &bound);
            port_ = bound.port;
        }
    }
    ~RawHost() {
        if (host_)
            enet_host_destroy(host_);
    }
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    void service() {
        ENetEvent event;
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                link_ = RawLink{};
                link_.peer = event.peer;
                link_.connected = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                rawRead(link_, {event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == link_.peer) {
                link_.disconnected = true;
            }
        }
    }

    void send(std::span<const std::uint8_t> bytes) { rawSend(host_, link_.peer, bytes); }
    // Ends the connection with ENet's own notice, the way the layer closes one (2: refused).
    void disconnect(std::uint32_t code) {
        if (link_.peer)
            enet_peer_disconnect_later(link_.peer, code);
        enet_host_flush(host_);
    }

    bool valid() const { return host_ != nullptr; }
    std::uint16_t port() const { return port_; }
    RawLink& link() { return link_; }

private:
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    RawLink link_;
};

}  // namespace sl::test
