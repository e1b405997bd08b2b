/*
 * Scans the raw datagram an ENet host has just received for fragments announcing a packet larger
 * than a limit. It decodes the header, then steps from command to command by each one's size and
 * payload, keeping the largest offending total. Only when there is one does it look up the sending
 * peer, and it changes neither host nor datagram.
 */
#include "net/EnetPacketCheck.h"

#include <cstring>

#include <enet/enet.h>

namespace sl {

namespace {

// Commands sit at arbitrary byte offsets in the datagram, so values are copied out rather than
// read through a cast pointer, which could be misaligned.
template <class T>
T readAt(const enet_uint8* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

OversizedFragment findOversizedFragment(const ENetHost& host, std::size_t limit) {
    OversizedFragment found;
    const enet_uint8* data = host.receivedData;
    const std::size_t length = host.receivedDataLength;
    if (!data || length < sizeof(enet_uint16))
        return found;
    const enet_uint16 flags = ENET_NET_TO_HOST_16(readAt<enet_uint16>(data));
    // A compressed datagram is dropped by a host without a compressor, as ours are.
    if (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)
        return found;
    // The first 16 bits hold flags, session and peer number together; masking off the first two
    // leaves an index into host.peers.
    const std::size_t peerId =
        flags & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    std::size_t at = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader)
                                                                   : sizeof(enet_uint16);
    while (at + sizeof(ENetProtocolCommandHeader) <= length) {
        const enet_uint8 number = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (number == ENET_PROTOCOL_COMMAND_NONE || number >= ENET_PROTOCOL_COMMAND_COUNT)
            break;
        // The size covers a command's fixed part only. Checking it against the length keeps the
        // field reads below inside the datagram.
        const std::size_t size = enet_protocol_command_size(number);
        if (size == 0 || at + size > length)
            break;
        std::size_t payload = 0;
        switch (number) {
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                payload = ENET_NET_TO_HOST_16(readAt<enet_uint16>(
                    data + at + offsetof(ENetProtocolSendReliable, dataLength)));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
                payload = ENET_NET_TO_HOST_16(readAt<enet_uint16>(
                    data + at + offsetof(ENetProtocolSendUnreliable, dataLength)));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = ENET_NET_TO_HOST_16(readAt<enet_uint16>(
                    data + at + offsetof(ENetProtocolSendUnsequenced, dataLength)));
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
                payload = ENET_NET_TO_HOST_16(readAt<enet_uint16>(
                    data + at + offsetof(ENetProtocolSendFragment, dataLength)));
                const enet_uint32 total = ENET_NET_TO_HOST_32(readAt<enet_uint32>(
                    data + at + offsetof(ENetProtocolSendFragment, totalLength)));
                // With a limit of 1000, totals of 1000, 1500 and 4000 leave 4000: the first is
                // allowed, the last replaces the second.
                if (total > limit && total > found.totalLength)
                    found.totalLength = total;
                break;
            }
            default:
                break;
        }
        // A payload running past the end puts `at` beyond length, which ends the loop.
        at += size + payload;
    }
    // A peer number outside the table yields an empty result, even for an oversized fragment, and
    // keeps the index below in bounds.
    if (found.totalLength == 0 || peerId >= host.peerCount)
        return {};
    ENetPeer* peer = &host.peers[peerId];
    // Only the peer really at that address: a forged peer number names nobody.
    if (peer->state == ENET_PEER_STATE_DISCONNECTED ||
        peer->address.host != host.receivedAddress.host ||
        peer->address.port != host.receivedAddress.port)
        return {nullptr, found.totalLength};
    found.peer = peer;
    return found;
}

}  // namespace sl
