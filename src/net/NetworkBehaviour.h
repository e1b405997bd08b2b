#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/Component.h"
#include "net/NetArg.h"
#include "net/NetId.h"

namespace sl {

class NetworkIdentity;
class NetworkManager;
struct NetClass;

// Base of a replicated behaviour. A class lists its replicated variables, commands and remote
// calls in `static void netReflect(NetClassBuilder<T>&)` and is registered with the
// NetworkManager of every peer (NetworkManager::registerClass<T>()).
//
// Network state (isServer() and the rest) is known from onStartServer() / onStartClient() on,
// always before the object's start().
class NetworkBehaviour : public Behaviour {
public:
    // This device runs the server and the object is spawned by it.
    bool isServer() const;
    // A client is active on this device (the host's own client included).
    bool isClient() const;
    bool isLocalPlayer() const;
    // This device's client holds authority over the object (on the server: the host's own
    // client's, or no client's).
    bool hasAuthority() const;
    NetId netId() const;
    // The connection with authority over the object (0: none).
    std::uint32_t ownerConnection() const;
    NetworkIdentity* identity() const { return identity_; }
    // What the layer knows of this behaviour's class (nullptr until the object is spawned).
    const NetClass* netClass() const { return class_; }
    NetworkManager* network() const;

    // Client to server. With no active client: an error, nothing sent. On the host: the handler
    // runs at once. Without authority over the object: a warning, nothing sent.
    template <class... A>
    void sendCommand(std::uint32_t id, const A&... args) {
        call(id, true, args...);
    }
    // Server to every client, the host's own included (which runs it on the shared object when
    // it next reads its messages). With no active server: an error, nothing sent.
    template <class... A>
    void sendRpc(std::uint32_t id, const A&... args) {
        call(id, false, args...);
    }

    // A warning about a command refused on the server, counted against the object's owner: the
    // first of its kind is written, repeats are counted (see NetworkManager::logRefusal).
    void logRefusal(const std::string& line) const;

    // Replicated variables change on the server through this, so their dirty bit is set only
    // when the value differs.
    template <class V>
    void syncSet(V& field, const V& value, std::uint32_t bit) {
        if (field != value) {
            field = value;
            dirtyBits_ |= bit;
        }
    }
    void setDirtyBit(std::uint32_t bit) { dirtyBits_ |= bit; }
    std::uint32_t dirtyBits() const { return dirtyBits_; }
    void clearDirtyBits() { dirtyBits_ = 0; }

    // State of the replicated variables. Initial: every variable in declaration order. Later:
    // the dirty mask as a packed value, then the variables whose bit is set; returns whether
    // anything changed (an unchanged behaviour writes only the zero mask).
    virtual bool onSerialize(NetWriter& writer, bool initialState) const;
    virtual bool onDeserialize(NetReader& reader, bool initialState);

    virtual void onStartServer() {}
    virtual void onStartClient() {}
    // After onStartClient(), on the device whose player object this is.
    virtual void onStartLocalPlayer() {}

private:
    friend class NetworkManager;
    template <class... A>
    void call(std::uint32_t id, bool command, const A&... args) {
        const std::array<NetArgKind, sizeof...(A)> kinds{
            NetArg<typename NetArgType<std::decay_t<A>>::type>::kind...};
        NetWriter* w = beginCall(id, command, kinds);
        if (!w)
            return;
        const NetObjects& objects = netObjects();
        (NetArg<typename NetArgType<std::decay_t<A>>::type>::write(*w, args, objects), ...);
        endCall(id, command);
    }
    NetWriter* beginCall(std::uint32_t id, bool command, std::span<const NetArgKind> kinds);
    void endCall(std::uint32_t id, bool command);
    const NetObjects& netObjects() const;

    NetworkIdentity* identity_ = nullptr;
    const NetClass* class_ = nullptr;
    std::uint32_t dirtyBits_ = 0;
};

}  // namespace sl
