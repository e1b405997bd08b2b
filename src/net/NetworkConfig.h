#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace sl {

// Limits and choices of one peer's networking. The defaults suit a two-player battle.
struct NetworkConfig {
    // Players, the host's own client included; one more is refused.
    int maxPlayers = 2;
    // The host listens here: "0.0.0.0" (every address of the machine) so a player on another
    // machine can join, or "127.0.0.1" for this machine only.
    std::string bindAddress = "0.0.0.0";
    // Largest single message and packet a client may send; a larger one drops the client.
    std::size_t maxMessageBytes = 8 * 1024;
    std::size_t maxPacketBytes = 64 * 1024;
    // Largest packet a client takes from the host; the host's batches stay below maxPacketBytes.
    std::size_t maxServerPacketBytes = 1024 * 1024;
    // Messages a client may send: a steady rate with a burst on top; beyond it, a flood, it is
    // dropped rather than slowing the host down.
    double messagesPerSecond = 1000;
    double messageBurst = 4000;
    // A peer not heard from for this long is gone (the layer checks every frame, so it is
    // noticed within a frame of the limit).
    std::uint32_t timeoutMs = 5000;
    // A connection that has not greeted the host (or a client the host has not welcomed) within
    // this is dropped, so that a silent connection never holds a seat.
    std::uint32_t greetingMs = 2000;
    // Connections that have not greeted yet, at most; a new one beyond it drops the oldest.
    int maxUngreeted = 8;
    // A sender's repeated refusals of one kind are counted and written this often.
    double refusalReportSeconds = 5;
    // Replicated objects a client keeps from its host at once: a battle holds a few hundred units
    // with their arrows and effects; a host that spawns past this is dropped.
    std::size_t maxObjects = 2048;
    // Where player objects start, by player slot (the host's own is slot 0).
    std::vector<Vec3> startPositions = {Vec3(-40, 0, 0), Vec3(40, 0, 0)};
    // A client removes its copies of replicated objects when it loses the host.
    bool destroyCopiesOnDisconnect = true;
    // A batch is sent early once it holds this much, so no packet grows without end.
    std::size_t batchBytes = 32 * 1024;
};

}  // namespace sl
