#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "net/NetDisconnect.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"

namespace sl {

class NetworkIdentity;

// Every message kind of the layer, written and read in one place (docs/wire.md, "On the wire").
// Each read leaves `error` saying what was wrong when it fails; the texts are the ones the layer
// logs when it drops a peer for a broken message.
class NetMessages {
public:
    // After the kind: the protocol version, then the class signatures.
    static void writeHello(NetWriter& w, const std::vector<std::string>& signatures);
    static bool readHelloVersion(NetReader& r, std::uint32_t& version, std::uint32_t& count,
                                 std::string& error);
    static bool readHelloClasses(NetReader& r, std::uint32_t count,
                                 std::vector<std::string>& signatures, std::string& error);

    static void writeWelcome(NetWriter& w, std::uint32_t connection);
    static bool readWelcome(NetReader& r, std::uint32_t& connection, std::string& error);

    static void writeDisconnect(NetWriter& w, const NetDisconnect& why);
    static bool readDisconnect(NetReader& r, NetDisconnect& why, std::string& error);

    static void writeDestroy(NetWriter& w, std::uint32_t netId);
    static bool readDestroy(NetReader& r, std::uint32_t& netId, std::string& error);

    // A spawn: the object, then every replicated behaviour's full state.
    struct Spawn {
        std::uint32_t netId = 0;
        std::uint32_t templateId = 0;
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        std::uint32_t owner = 0;
        bool player = false;
    };
    static void writeSpawn(NetWriter& w, const NetworkIdentity& identity);
    static bool readSpawn(NetReader& r, Spawn& spawn, std::string& error);

    // A state: the object, then each replicated behaviour's mask and changed variables.
    static bool writeState(NetWriter& w, std::uint32_t netId, const NetworkIdentity& identity);
    static bool readStateObject(NetReader& r, std::uint32_t& netId, std::string& error);
    // The behaviours' part of a spawn (initial) or a state, into the object's copy; the message
    // must end there. On failure the reader says why.
    static bool readStates(NetReader& r, NetworkIdentity& identity, bool initial);

    // A command or a remote call: its identifier and the object, then the arguments.
    static void writeCall(NetWriter& w, bool command, std::uint32_t id, std::uint32_t netId);
    static bool readCall(NetReader& r, bool command, std::uint32_t& id, std::uint32_t& netId,
                         std::string& error);
    // Only the identifier: what a message on the wrong side is named by.
    static bool readCallId(NetReader& r, bool command, std::uint32_t& id, std::string& error);
};

}  // namespace sl
