/*
 * Writes and parses the body of each message kind. Writers put the kind first, while readers
 * expect it to be consumed already and start at the field after it. Spawns, states and calls are
 * read in stages: the fixed fields first, then the same reader goes on to the behaviours' values
 * or the arguments. Nothing marks field boundaries, so each writer and its reader must keep the
 * same order.
 */
#include "net/NetMessages.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "net/MessageKind.h"
#include "net/NetClass.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"

namespace sl {

namespace {

void writeKind(NetWriter& w, MessageKind kind) {
    w.writePacked(static_cast<std::uint32_t>(kind));
}

// Behaviours without replicated variables take no part in a spawn or a state.
bool replicates(const NetworkBehaviour& b) {
    // Asked by both the writing and the reading side, so that they skip the same behaviours and
    // stay aligned in the byte stream.
    return b.netClass() && !b.netClass()->vars.empty();
}

}  // namespace

void NetMessages::writeHello(NetWriter& w, const std::vector<std::string>& signatures) {
    writeKind(w, MessageKind::Hello);
    w.writePacked(kNetProtocolVersion);
    w.writePacked(static_cast<std::uint32_t>(signatures.size()));
    for (const std::string& s : signatures)
        w.writeString(s);
}

// Stops before the class list, so a caller can judge the version before reading signatures, and
// passes count on to readHelloClasses.
bool NetMessages::readHelloVersion(NetReader& r, std::uint32_t& version, std::uint32_t& count,
                                   std::string& error) {
    if (!r.readPacked(version) || !r.readPacked(count)) {
        error = "the greeting: " + r.error();
        return false;
    }
    return true;
}

bool NetMessages::readHelloClasses(NetReader& r, std::uint32_t count,
                                   std::vector<std::string>& signatures, std::string& error) {
    // Each signature takes a byte at least: a count beyond the bytes left is a lie.
    if (count > r.remaining()) {
        error = "the greeting: " + std::to_string(count) + " classes in " +
                std::to_string(r.remaining()) + " bytes";
        return false;
    }
    // Runs after the count check, so a tiny message cannot demand a huge allocation: 1000 classes
    // in 20 bytes is refused above.
    signatures.assign(count, {});
    for (std::string& s : signatures)
        r.readString(s);
    // The string reads go unchecked because the reader keeps its first failure; it surfaces here,
    // together with any bytes left over.
    if (!r.expectEnd()) {
        error = "the greeting: " + r.error();
        return false;
    }
    return true;
}

void NetMessages::writeWelcome(NetWriter& w, std::uint32_t connection) {
    writeKind(w, MessageKind::Welcome);
    w.writePacked(connection);
}

bool NetMessages::readWelcome(NetReader& r, std::uint32_t& connection, std::string& error) {
    // Connection 0 is refused although it parses. The reader has no error of its own then, hence
    // the separate text.
    if (!r.readPacked(connection) || !r.expectEnd() || connection == 0) {
        error = "the welcome: " + (r.ok() ? std::string("connection 0") : r.error());
        return false;
    }
    return true;
}

void NetMessages::writeDisconnect(NetWriter& w, const NetDisconnect& why) {
    writeKind(w, MessageKind::Disconnect);
    w.writePacked(static_cast<std::uint32_t>(why.cause));
    w.writeString(why.reason);
}

// Parses into locals, so `why` is untouched on failure. The cause travels as its enum number, and
// Unreachable (6) is the upper bound: 7 is refused before the cast. A cause added after it needs
// this bound moved.
bool NetMessages::readDisconnect(NetReader& r, NetDisconnect& why, std::string& error) {
    std::uint32_t cause = 0;
    std::string reason;
    if (!r.readPacked(cause) || !r.readString(reason) || !r.expectEnd() ||
        cause > static_cast<std::uint32_t>(NetDisconnectCause::Unreachable)) {
        error = "the farewell: " + (r.ok() ? std::string("unknown cause") : r.error());
        return false;
    }
    why = {static_cast<NetDisconnectCause>(cause), reason};
    return true;
}

void NetMessages::writeDestroy(NetWriter& w, std::uint32_t netId) {
    writeKind(w, MessageKind::Destroy);
    w.writePacked(netId);
}

bool NetMessages::readDestroy(NetReader& r, std::uint32_t& netId, std::string& error) {
    if (!r.readPacked(netId) || !r.expectEnd()) {
        error = "a destruction: " + r.error();
        return false;
    }
    return true;
}

void NetMessages::writeSpawn(NetWriter& w, const NetworkIdentity& identity) {
    const Transform& t = identity.gameObject().transform();
    writeKind(w, MessageKind::Spawn);
    w.writePacked(identity.netId().value);
    w.writePacked(identity.templateId());
    w.writeVec3(t.position());
    w.writeQuat(t.rotation());
    w.writePacked(identity.owner());
    w.writeByte(identity.isPlayer() ? 1 : 0);
    // Behaviour states follow one another without count, name or length. Both peers therefore need
    // the same replicating behaviours in the same order, or values land in the wrong variables.
    for (const NetworkBehaviour* b : identity.behaviours()) {
        if (replicates(*b))
            b->onSerialize(w, true);
    }
}

// Leaves the reader at the first behaviour's state, for readStates with initial set, and so does
// not expect the end here. On failure `spawn` may be partly filled.
bool NetMessages::readSpawn(NetReader& r, Spawn& spawn, std::string& error) {
    std::uint8_t flags = 0;
    if (!r.readPacked(spawn.netId) || !r.readPacked(spawn.templateId) ||
        !r.readVec3(spawn.position) || !r.readQuat(spawn.rotation) || !r.readPacked(spawn.owner) ||
        !r.readByte(flags)) {
        error = "a spawn: " + r.error();
        return false;
    }
    // The flags byte is 1 for a player's object and 0 otherwise; other values are refused rather
    // than ignored.
    if (spawn.netId == 0 || flags > 1) {
        error = spawn.netId == 0 ? "a spawn of object 0" : "a spawn with unknown flags";
        return false;
    }
    spawn.player = flags == 1;
    return true;
}

// Writes a complete message even when nothing changed, with a zero mask per behaviour. The false
// result tells the caller that it carries no news.
bool NetMessages::writeState(NetWriter& w, std::uint32_t netId, const NetworkIdentity& identity) {
    writeKind(w, MessageKind::State);
    w.writePacked(netId);
    bool changed = false;
    for (const NetworkBehaviour* b : identity.behaviours()) {
        // onSerialize must stay on the left of ||. The other way round, the first changed
        // behaviour would short-circuit the rest, and the masks the receiver expects from them
        // would be missing.
        if (replicates(*b))
            changed = b->onSerialize(w, false) || changed;
    }
    return changed;
}

bool NetMessages::readStateObject(NetReader& r, std::uint32_t& netId, std::string& error) {
    if (!r.readPacked(netId)) {
        error = "a state: " + r.error();
        return false;
    }
    return true;
}

// Values are applied as they are read, so a failure halfway leaves the earlier behaviours already
// updated. The general reason given here only sticks if the reader has no more precise one.
bool NetMessages::readStates(NetReader& r, NetworkIdentity& identity, bool initial) {
    for (NetworkBehaviour* b : identity.behaviours()) {
        if (replicates(*b) && !b->onDeserialize(r, initial))
            return r.fail("a behaviour's state");
    }
    return r.expectEnd();
}

// Writes only the head of the call; the arguments are appended to the same writer afterwards.
void NetMessages::writeCall(NetWriter& w, bool command, std::uint32_t id, std::uint32_t netId) {
    writeKind(w, command ? MessageKind::Command : MessageKind::Rpc);
    w.writePacked(id);
    w.writePacked(netId);
}

// Does not expect the end, since the arguments are still to be read; NetMethod::invoke checks for
// leftovers.
bool NetMessages::readCall(NetReader& r, bool command, std::uint32_t& id, std::uint32_t& netId,
                           std::string& error) {
    if (!r.readPacked(id) || !r.readPacked(netId)) {
        error = std::string(command ? "a command: " : "a remote call: ") + r.error();
        return false;
    }
    return true;
}

bool NetMessages::readCallId(NetReader& r, bool command, std::uint32_t& id, std::string& error) {
    if (!r.readPacked(id)) {
        error = std::string(command ? "a command: " : "a remote call: ") + r.error();
        return false;
    }
    return true;
}

}  // namespace sl
