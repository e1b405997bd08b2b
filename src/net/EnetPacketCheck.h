#pragma once

#include <cstddef>
#include <cstdint>

struct _ENetHost;
struct _ENetPeer;

namespace sl {

// ENet refuses a packet over its host's size limit without a word: the fragments are never
// acknowledged, so the sender's reliable channel stalls and the receiver never hears of it. The
// host's intercept looks at each datagram just received instead: a fragment announcing a packet
// over `limit` bytes is reported with the peer it came from (nullptr: no connected peer at that
// address), so that the layer can drop that peer as it would any oversized packet.
struct OversizedFragment {
    _ENetPeer* peer = nullptr;
    std::uint32_t totalLength = 0;  // 0: none in this datagram
};
OversizedFragment findOversizedFragment(const _ENetHost& host, std::size_t limit);

}  // namespace sl
