// libFuzzer target: one input is one packet, read by a fresh pair of peers; its first byte
// chooses the side and whether the greeting has been made (see FuzzTarget.h), so messages before
// and after it are both covered. Seeds: tests/data/fuzz/net.

#include <cstdint>
#include <cstdlib>

#include "net/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sl::test::FuzzSession session(sl::test::fuzzSide(data, size));
    if (!session.ready)
        std::abort();
    // No packet may take the host away from its own player.
    if (!sl::test::fuzzMessage(session, data, size))
        std::abort();
    return 0;
}
