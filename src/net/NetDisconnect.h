#pragma once

#include <string>

namespace sl {

enum class NetDisconnectCause {
    Left,        // the peer closed the connection
    Stopped,     // the host stopped the game (or this peer stopped)
    Refused,     // game full, or the peers' replicated classes differ
    Malformed,   // a message that broke the rules; the sender is dropped
    Flood,       // too many messages or too large a one
    TimedOut,    // nothing heard for the time limit
    Unreachable  // no host answered at that address
};

// Why a connection ended, with a line for the player.
struct NetDisconnect {
    NetDisconnectCause cause = NetDisconnectCause::Left;
    std::string reason;
};

}  // namespace sl
