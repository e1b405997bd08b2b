// libFuzzer target: one input is one packet from a client to the host (first byte even) or from
// the host to a client (odd), read by a fresh, connected pair of peers. Seeds: tests/data/fuzz/net.

#include <cstdint>
#include <cstdlib>

#include "net/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sl::test::FuzzSession session;
    if (!session.ready)
        std::abort();
    // No packet may take the host away from its own player.
    if (!sl::test::fuzzMessage(session, data, size))
        std::abort();
    return 0;
}
