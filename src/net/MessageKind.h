#pragma once

#include <cstdint>

namespace sl {

// The first packed value of every message. Command and remote call have fixed kinds; the rest
// are this layer's own.
enum class MessageKind : std::uint32_t {
    Destroy = 1,     // server to client: an object is gone
    Rpc = 2,         // server to client: remote call
    Spawn = 3,       // server to client: create a copy, with its first state
    State = 4,       // server to client: replicated variables that changed
    Command = 5,     // client to server
    Hello = 6,       // client to server: protocol version and replicated classes
    Welcome = 7,     // server to client: accepted, with the client's connection id
    Disconnect = 8,  // server to client: why the connection ends
};

// Bumped whenever a message changes shape.
inline constexpr std::uint32_t kNetProtocolVersion = 1;

}  // namespace sl
