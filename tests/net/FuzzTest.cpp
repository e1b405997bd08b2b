// The seed corpus of the message fuzz target, and a deterministic mutation pass over it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "net/FuzzTarget.h"

namespace sl::test {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(SIEGELINE_TEST_DATA) / "fuzz" / "net";

TEST(FuzzTest, EverySeedIsAValidMessageWithTheOutcomeItsKindHasThere) {
    // Seeds that break a rule in the session they land in (a second greeting or welcome) end
    // the connection; the rest are read and kept.
    // Before the greeting, anything but a greeting ends it; a welcome read early meets the real
    // one as a second.
    const std::vector<std::string> ending = {
        "server-hello",         "client-welcome",       "client-disconnect", "early-server-command",
        "early-client-welcome", "early-client-refused", "early-client-spawn"};
    for (const auto& [name, input] : fuzzSeeds()) {
        FuzzSession s(fuzzSide(input.data(), input.size()));
        ASSERT_TRUE(s.ready);
        ASSERT_TRUE(fuzzMessage(s, input.data(), input.size())) << name;
        const bool ends = std::find(ending.begin(), ending.end(), name) != ending.end();
        const bool client = input[0] % 2 == 1;
        if (client)
            EXPECT_EQ(s.pair.client.net.isClientActive(), !ends) << name;
        else
            EXPECT_EQ(s.pair.host.net.connections().size(), ends ? 1u : 2u) << name;
        if (!ends) {
            EXPECT_EQ(s.pair.host.log.count(LogLevel::Warning) +
                          s.pair.client.log.count(LogLevel::Warning),
                      0)
                << name;
        }
    }
}

TEST(FuzzTest, TheCorpusOnDiskHoldsEverySeed) {
    const auto seeds = fuzzSeeds();
    // Only the presence of the variable counts, so even SIEGELINE_WRITE_SEEDS=0 rewrites the
    // files. The comparison below still runs afterwards and reads back what was written.
    if (std::getenv("SIEGELINE_WRITE_SEEDS")) {
        std::filesystem::create_directories(kCorpus);
        // The stream is a temporary, so each file is flushed and closed at the end of its
        // statement, before the loop below opens it.
        for (const auto& [name, input] : seeds)
            std::ofstream(kCorpus / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()),
                       static_cast<std::streamsize>(input.size()));
    }
    for (const auto& [name, input] : seeds) {
        std::ifstream in(kCorpus / name, std::ios::binary);
        ASSERT_TRUE(in) << name << " is missing: rerun with SIEGELINE_WRITE_SEEDS=1";
        // The extra parentheses keep this from being parsed as a function declaration. The stream
        // buffer iterators take every byte as it is, whitespace included.
        const FuzzBytes onDisk((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(onDisk, input) << name << " is stale: rerun with SIEGELINE_WRITE_SEEDS=1";
    }
}

// Bit flips, byte changes, cuts, insertions, duplicated spans and boundary varints, as libFuzzer
// would make, from a fixed seed so that a failure repeats.
FuzzBytes mutate(const FuzzBytes& seed, std::mt19937& rng) {
    FuzzBytes b = seed;
    // Gives an index from 0 to n - 1, or 0 without drawing from rng when n is 0.
    auto pick = [&](std::size_t n) {
        return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
    };
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        // A cut can leave only the side byte. One more byte is added then, so that the position
        // below has something to point at.
        if (b.size() < 2)
            b.push_back(static_cast<std::uint8_t>(rng()));
        // Position 0 is left out, so a mutated input keeps the side of its seed: with 10 bytes,
        // pick(9) gives 0 to 8 and the position is 1 to 9.
        const std::size_t at = 1 + pick(b.size() - 1);
        switch (pick(7)) {
            case 0:
                b[at] ^= static_cast<std::uint8_t>(1u << pick(8));
                break;
            case 1:
                b[at] = static_cast<std::uint8_t>(rng());
                break;
            case 2:
                // The position is at least 1, so the side byte survives the cut.
                b.resize(at);
                break;
            case 3:
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<std::uint8_t>(rng()));
                break;
            case 4: {
                const std::size_t len = 1 + pick(std::min<std::size_t>(8, b.size() - at));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(at),
                         b.begin() + static_cast<std::ptrdiff_t>(at),
                         b.begin() + static_cast<std::ptrdiff_t>(at + len));
                break;
            }
            case 5: {
                static const std::uint8_t edges[][5] = {{0x7F},
                                                        {0x80, 0x01},
                                                        {0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
                                                        {0x80, 0x00},
                                                        {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}};
                const auto& v = edges[pick(5)];
                b[at] = v[0];
                break;
            }
            default:
                b[at] = static_cast<std::uint8_t>(b[at] + 1);
                break;
        }
    }
    return b;
}

TEST(FuzzTest, MutatedMessagesNeverStopTheHostServingItsOwnPlayer) {
    const char* runsEnv = std::getenv("SIEGELINE_FUZZ_RUNS");
    const int runs = runsEnv ? std::atoi(runsEnv) : 1500;
    const auto seeds = fuzzSeeds();
    std::mt19937 rng(20261225);
    int dropped = 0;
    for (int i = 0; i < runs; ++i) {
        const FuzzBytes& seed = seeds[static_cast<std::size_t>(i) % seeds.size()].second;
        const FuzzBytes input = mutate(seed, rng);
        FuzzSession s(fuzzSide(input.data(), input.size()));
        ASSERT_TRUE(s.ready);
        ASSERT_TRUE(fuzzMessage(s, input.data(), input.size())) << "input " << i;
        dropped += s.pair.host.net.connections().size() == 1 || !s.pair.client.net.isClientActive();
    }
    // Most mutations break a rule and are refused; some are still valid messages.
    EXPECT_GT(dropped, runs / 4);
    EXPECT_LT(dropped, runs);
}

}  // namespace
}  // namespace sl::test
