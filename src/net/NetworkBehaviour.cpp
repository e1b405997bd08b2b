/*
 * Gives a behaviour its view of the network and carries its replicated variables to and from
 * messages. Roles, ownership and calls go through the identity to its manager, and without either
 * the queries fall back to false, 0 or an empty id. Serialisation instead follows the variable
 * list of the behaviour's NetClass, whose order decides both the dirty bits and the byte layout.
 */
#include "net/NetworkBehaviour.h"

#include <cstdio>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

#include "net/NetClass.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkManager.h"

namespace sl {

namespace {

// Stands in when there is no manager: object references are written as 0 and read back as nullptr.
class NoObjects : public NetObjects {
public:
    GameObject* findObject(std::uint32_t) const override { return nullptr; }
    std::uint32_t netIdOf(const GameObject*) const override { return 0; }
};

}  // namespace

NetworkManager* NetworkBehaviour::network() const {
    return identity_ ? identity_->manager() : nullptr;
}

bool NetworkBehaviour::isServer() const {
    NetworkManager* m = network();
    // A non-null manager implies identity_ is set, since network() goes through it; the same holds
    // in hasAuthority.
    return m && m->isServer() && identity_->spawnedByServer();
}

bool NetworkBehaviour::isClient() const {
    NetworkManager* m = network();
    return m && m->isClientActive();
}

bool NetworkBehaviour::isLocalPlayer() const {
    return identity_ && network() && identity_->isLocalPlayer();
}

bool NetworkBehaviour::hasAuthority() const {
    NetworkManager* m = network();
    if (!m)
        return false;
    // For objects the server spawned, owner 0 means the server itself has authority. With owner 3,
    // only the peer whose local connection id is 3 has it.
    if (m->isServer() && identity_->spawnedByServer())
        return identity_->owner() == 0 || identity_->owner() == m->localConnectionId();
    return m->isClientConnected() && identity_->owner() == m->localConnectionId();
}

NetId NetworkBehaviour::netId() const {
    return identity_ ? identity_->netId() : NetId{};
}

std::uint32_t NetworkBehaviour::ownerConnection() const {
    return identity_ ? identity_->owner() : 0;
}

const NetObjects& NetworkBehaviour::netObjects() const {
    static const NoObjects none;
    if (NetworkManager* m = network())
        return *m;
    return none;
}

void NetworkBehaviour::logRefusal(const std::string& line) const {
    if (NetworkManager* m = network())
        m->logRefusal(ownerConnection(), line);
    else
        world().log().warning(line);
}

// Returns the writer for the call's arguments, or nullptr when there is no manager, in which case
// nothing has been started.
NetWriter* NetworkBehaviour::beginCall(std::uint32_t id, bool command,
                                       std::span<const NetArgKind> kinds) {
    NetworkManager* m = identity_ ? identity_->manager() : nullptr;
    if (!m) {
        char hex[12];
        std::snprintf(hex, sizeof hex, "%08X", id);
        world().log().error(std::string("Network: ") + (command ? "command " : "remote call ") +
                            hex + " on \"" + gameObject().name() +
                            "\", which is not network-spawned");
        return nullptr;
    }
    return m->beginCall(*this, id, command, kinds);
}

void NetworkBehaviour::endCall(std::uint32_t id, bool command) {
    if (NetworkManager* m = network())
        m->endCall(*this, id, command);
}

bool NetworkBehaviour::onSerialize(NetWriter& writer, bool initialState) const {
    if (!class_ || class_->vars.empty())
        return false;
    const NetObjects& objects = netObjects();
    // A first state carries no mask: all variables go out in declaration order, whatever the dirty
    // bits say.
    if (initialState) {
        for (const NetVar& v : class_->vars)
            v.write(*this, writer, objects);
        return true;
    }
    // With three variables and dirty bits 1 and 4 set, the mask is 5 and variables 0 and 2 follow.
    // A zero mask is written too, because the reader expects one per behaviour. The dirty bits are
    // not cleared here.
    const std::uint32_t mask = dirtyBits_ & class_->allBits();
    writer.writePacked(mask);
    for (std::size_t i = 0; i < class_->vars.size(); ++i) {
        if (mask & (1u << i))
            class_->vars[i].write(*this, writer, objects);
    }
    return mask != 0;
}

bool NetworkBehaviour::onDeserialize(NetReader& reader, bool initialState) {
    if (!class_ || class_->vars.empty())
        return true;
    const NetObjects& objects = netObjects();
    if (initialState) {
        for (const NetVar& v : class_->vars) {
            if (!v.read(*this, reader, objects))
                return false;
        }
        return true;
    }
    std::uint32_t mask = 0;
    if (!reader.readPacked(mask))
        return false;
    // An unknown bit would announce a value nobody can decode. With three variables allBits() is
    // 7, so a mask of 8 is refused.
    if (mask & ~class_->allBits())
        return reader.fail("dirty mask names a variable " + class_->name + " does not have");
    // Must visit variables in the same ascending order as onSerialize. Those read before a failure
    // keep their new values.
    for (std::size_t i = 0; i < class_->vars.size(); ++i) {
        if ((mask & (1u << i)) && !class_->vars[i].read(*this, reader, objects))
            return false;
    }
    return true;
}

}  // namespace sl
