/*
 * Checks ReplayCodec with round trips, hand-made byte sequences and replay files on disk. One
 * sample replay feeds most tests: encode turns it into bytes, and cut or changed copies go to
 * decode, which must return false with an error text. A changed body would already fail at the
 * checksum, so sealed recomputes the last four bytes with the test's own CRC and lets decode reach
 * the field checks. The last tests cover the version and content check and the round trip through
 * a file.
 */
#include "runner/ReplayCodec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sl {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The standard CRC-32 (as zip and PNG use it), written out here so the test does not share the
// codec's.
std::uint32_t crc32Of(const Bytes& bytes, std::size_t size) {
    // The register starts as all ones and is inverted at the end, as the standard asks. Leaving
    // out either step gives other checksums than zip does.
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        // Bits go through lowest first. The term ~(crc & 1) + 1 negates the low bit into a mask: a
        // low bit of 1 gives 0xffffffff and the polynomial is mixed in, a low bit of 0 gives 0 and
        // the step is a plain shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (~(crc & 1) + 1));
    }
    return ~crc;
}

// A body edited by hand gets a checksum that fits again, so the reader looks inside.
Bytes sealed(Bytes bytes) {
    // The checksum covers all but its own four bytes at the end. The input needs at least four
    // bytes, since size() - 4 is unsigned and would wrap around below that.
    const std::uint32_t crc = crc32Of(bytes, bytes.size() - 4);
    // The low byte goes first: a checksum of 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}

// A replay with values at the edges of their types, so that a field stored too narrow or with the
// wrong sign shows up in a round trip. Tests call it again whenever they need a fresh copy to
// compare with.
Replay sample() {
    Replay r;
    r.gameVersion = "0.1.0";
    r.contentDigest = 0x0123456789abcdefull;
    r.scene = "Game";
    // Above 2147483647, so a seed read back through a signed 32-bit number would not compare
    // equal.
    r.seed = 4000000000u;
    r.prefs = {{"LEVEL", ReplayPref::Kind::Int, 22, 0, ""},
               {"OFFSET", ReplayPref::Kind::Int, -2147483647 - 1, 0, ""},
               {"volume", ReplayPref::Kind::Float, 0, 0.75f, ""},
               {"MISSION", ReplayPref::Kind::String, 0, 0, "2_3"}};
    r.frameTimes = {1.0f / 60, 0.02f, 0.5f};
    // Two inputs share frame 3, so their order within a frame has to survive as well. The pointer
    // position has a fraction and a negative part.
    r.inputs = {{3, ReplayInput::Kind::Press, "Play button", 0, 0},
                {3, ReplayInput::Kind::PointerDown, "", 640.5f, -2.0f},
                {40, ReplayInput::Kind::PointerMove, "", 700, 10},
                {41, ReplayInput::Kind::PointerUp, "", 700, 10},
                {9000, ReplayInput::Kind::Key, "escape", 0, 0}};
    r.digests = {{0, 1}, {300, 0xffffffffffffffffull}, {9001, 42}};
    return r;
}

TEST(ReplayCodecTest, WhatIsWrittenReadsBackTheSame) {
    Replay fixed = sample();
    // The second form of a replay: a fixed frame time in place of the list. The sample's three
    // floats take 12 bytes, so dropping them must make the file more than 8 bytes shorter.
    fixed.fixedDt = 1.0f / 60;
    fixed.frameTimes.clear();
    // The default Replay{} covers empty texts and empty lists.
    for (const Replay& r : {sample(), fixed, Replay{}}) {
        const Bytes bytes = ReplayCodec::encode(r);
        Replay back;
        std::string error;
        ASSERT_TRUE(ReplayCodec::decode(bytes, back, error)) << error;
        EXPECT_EQ(back, r);
    }
    // A fixed frame time keeps no per-frame list.
    EXPECT_LT(ReplayCodec::encode(fixed).size(), ReplayCodec::encode(sample()).size() - 8);
}

TEST(ReplayCodecTest, TheFileIsMagicVersionBodyAndAStandardChecksum) {
    const Bytes bytes = ReplayCodec::encode(sample());
    // Magic, version and checksum take 4 + 1 + 4 = 9 bytes, so anything above that is body. The
    // assertion also guards the indexing below.
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SLRP");
    EXPECT_EQ(bytes[4], ReplayCodec::kFormatVersion);
    // Resealing rewrites only the last four bytes. No change means that the codec wrote the
    // standard CRC-32, low byte first, over everything before it, magic and version included.
    EXPECT_EQ(sealed(bytes), bytes);
}

struct BadFile {
    const char* what;
    Bytes bytes;
    std::string message;  // part of the error
};

// Takes the bytes by value, so the caller's good file stays as it was for the next case. The
// position is not checked and must lie inside the file.
Bytes withByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// The body of an empty replay, byte by byte, so each case changes one field.
Bytes emptyWith(const Bytes& body) {
    Bytes bytes = {'S', 'L', 'R', 'P', ReplayCodec::kFormatVersion};
    bytes.insert(bytes.end(), body.begin(), body.end());
    // Room for the checksum: sealed overwrites the last four bytes, so without these it would
    // destroy the end of the body.
    bytes.insert(bytes.end(), 4, 0);
    return sealed(bytes);
}

// A text is its length followed by its characters, so an empty one is a single 0.
const Bytes kVersion = {0};                       // gameVersion ""
const Bytes kDigest = {0, 0, 0, 0, 0, 0, 0, 0};   // contentDigest 0
const Bytes kScene = {0};                         // scene ""
const Bytes kSeedNoPrefs = {0, 0};                // seed 0, no preferences
// Floats are stored low byte first, so this is 0x3c888889. Read the same way, the {0, 0, 0, 0x40}
// used below is 2.0 and {0, 0, 0x80, 0x7f} is infinity.
const Bytes kFixedDt = {0x89, 0x88, 0x88, 0x3c};  // 1/60 s
const Bytes kNoInputsNoDigests = {0, 0};

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ReplayCodecTest, BadFilesAreAClearErrorAndLeaveTheReplayAlone) {
    const Bytes good = ReplayCodec::encode(sample());
    Bytes cut = good;
    cut.resize(good.size() / 2);
    // The well-formed body that the hand-made cases depart from. It has to decode, or those cases
    // could fail for a reason other than the one they name.
    const Bytes valid =
        emptyWith(join({kVersion, kDigest, kScene, kSeedNoPrefs, kFixedDt, kNoInputsNoDigests}));
    // The cases also pin the order of the checks. Setting byte 4 to 2 breaks the checksum too, yet
    // the version message is expected, so the version is looked at first. Cases built with
    // emptyWith carry a fitting checksum and must be caught by the check of the field itself.
    const BadFile cases[] = {
        {"empty", {}, "not a replay file"},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a replay file"},
        {"only the magic", {'S', 'L', 'R', 'P'}, "truncated at byte 4"},
        {"cut in half", cut, "checksum does not match"},
        {"a flipped byte", withByte(good, 20, good[20] ^ 0x10), "checksum does not match"},
        {"another format", withByte(good, 4, 2),
         "replay format version 2, this game reads version 1"},
        {"trailing bytes",
         emptyWith(
             join({kVersion, kDigest, kScene, kSeedNoPrefs, kFixedDt, kNoInputsNoDigests, {7, 7}})),
         "2 bytes after the end"},
        {"a body cut short", emptyWith(join({kVersion, kDigest, kScene})), "truncated at byte"},
        {"a text longer than the file", emptyWith(join({{200}, kDigest})),
         "a text longer than the file at byte"},
        {"a preference kind", emptyWith(join({kVersion, kDigest, kScene, {0, 1, 1, 'K', 9, 0}})),
         "a preference of unknown kind 9"},
        {"a huge count",
         emptyWith(join({kVersion, kDigest, kScene, {0, 0xff, 0xff, 0xff, 0xff, 0x0f}})),
         "entries that cannot fit"},
        {"a frame time of 0 in the list",
         emptyWith(join({kVersion,
                         kDigest,
                         kScene,
                         kSeedNoPrefs,
                         {0, 0, 0, 0},
                         {1, 0, 0, 0, 0},
                         kNoInputsNoDigests})),
         "a frame time outside (0, 1] s"},
        {"a fixed frame time of 2 s",
         emptyWith(
             join({kVersion, kDigest, kScene, kSeedNoPrefs, {0, 0, 0, 0x40}, kNoInputsNoDigests})),
         "a frame time outside (0, 1] s"},
        {"an input kind",
         emptyWith(join({kVersion, kDigest, kScene, kSeedNoPrefs, kFixedDt, {1, 0, 5, 0}, {0}})),
         "an input of unknown kind 5"},
        {"a pointer not finite",
         emptyWith(join({kVersion,
                         kDigest,
                         kScene,
                         kSeedNoPrefs,
                         kFixedDt,
                         {1, 0, 1, 0, 0, 0x80, 0x7f, 0, 0, 0, 0},
                         {0}})),
         "a number that is not finite"},
        {"a number too long", emptyWith(join({kVersion, kDigest, kScene, Bytes(11, 0xff)})),
         "a number"},
    };
    Replay untouched;
    std::string error;
    ASSERT_TRUE(ReplayCodec::decode(valid, untouched, error)) << error;
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        Replay out = sample();
        // A new string for each case, so a message left by an earlier case cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(ReplayCodec::decode(c.bytes, out, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A failed decode must not leave a half-read replay behind: out starts as the sample and
        // has to equal it still.
        EXPECT_EQ(out, sample());
    }
}

// Every prefix of a good file and every single flipped bit is an error, never a crash.
TEST(ReplayCodecTest, EveryCutAndEveryFlippedBitIsRefused) {
    const Bytes good = ReplayCodec::encode(sample());
    // Stops one short of the full size, because the whole file is valid.
    for (std::size_t size = 0; size < good.size(); ++size) {
        Replay out;
        std::string error;
        EXPECT_FALSE(ReplayCodec::decode(Bytes(good.begin(), good.begin() + size), out, error))
            << size;
        EXPECT_FALSE(error.empty());
    }
    // A CRC-32 detects any single flipped bit, whether it lies in the covered bytes or in the
    // stored checksum, so no position needs an exception.
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Replay out;
            std::string error;
            EXPECT_FALSE(ReplayCodec::decode(withByte(good, at, good[at] ^ (1 << bit)), out, error))
                << at << ":" << bit;
        }
    }
}

// Files written by another writer, from the format as docs/replays.md describes it.
TEST(ReplayCodecTest, FilesWrittenFromTheDocumentedFormatRead) {
    // A round trip would still pass if encode and decode shared the same mistake. Comparing stored
    // files with values written out here catches that.
    const std::string data = std::string(SIEGELINE_TEST_DATA) + "/replay/";
    Replay formation;
    std::string error;
    ASSERT_TRUE(ReplayCodec::load(data + "formation.slr", formation, error)) << error;
    EXPECT_EQ(formation.gameVersion, "0.1.0");
    EXPECT_EQ(formation.contentDigest, 0x0123456789abcdefull);
    EXPECT_EQ(formation.scene, "Game");
    EXPECT_EQ(formation.seed, 7u);
    EXPECT_EQ(formation.prefs,
              (std::vector<ReplayPref>{{"LEVEL", ReplayPref::Kind::Int, 22, 0, ""},
                                       {"volume", ReplayPref::Kind::Float, 0, 0.5f, ""},
                                       {"MISSION", ReplayPref::Kind::String, 0, 0, "2_3"}}));
    EXPECT_FLOAT_EQ(formation.fixedDt, 1.0f / 60);
    EXPECT_TRUE(formation.frameTimes.empty());
    EXPECT_EQ(formation.inputs,
              (std::vector<ReplayInput>{{30, ReplayInput::Kind::Press, "Play button", 0, 0},
                                        {40, ReplayInput::Kind::PointerDown, "", 640, 360},
                                        {50, ReplayInput::Kind::PointerUp, "", 640, 360}}));
    EXPECT_EQ(formation.digests, (std::vector<ReplayDigest>{{300, 1}, {600, 2}}));

    Replay window;
    ASSERT_TRUE(ReplayCodec::load(data + "window.slr", window, error)) << error;
    // A fixedDt of 0 means that the frame lengths come from the list, here three of them.
    EXPECT_EQ(window.fixedDt, 0.0f);
    EXPECT_EQ(window.frameTimes.size(), 3u);
    EXPECT_EQ(window.prefs.at(0).intValue, -5);
    EXPECT_EQ(window.inputs.back().name, "escape");
}

TEST(ReplayCodecTest, AnotherVersionOrContentIsRefusedNamingBoth) {
    const Replay r = sample();
    // An empty text means that the replay may be played. Version and content must both match: each
    // of the next two checks changes just one of them and gets a refusal.
    EXPECT_EQ(ReplayCodec::refusal(r, "0.1.0", 0x0123456789abcdefull), "");
    EXPECT_EQ(ReplayCodec::refusal(r, "0.2.0", 0x0123456789abcdefull),
              "the replay was made by Siegeline 0.1.0 (content 0123456789abcdef), this is "
              "Siegeline 0.2.0 (content 0123456789abcdef)");
    // The digest is printed with leading zeros to 16 hex digits, so 7 becomes 0000000000000007.
    EXPECT_NE(ReplayCodec::refusal(r, "0.1.0", 7).find("(content 0000000000000007)"),
              std::string::npos);
}

TEST(ReplayCodecTest, SavedFilesLoadBackAndAMissingOneSaysSo) {
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("sl-replay-" + std::to_string(::getpid()) + ".slr"))
                                 .string();
    std::string error;
    ASSERT_TRUE(ReplayCodec::save(path, sample(), error)) << error;
    Replay back;
    ASSERT_TRUE(ReplayCodec::load(path, back, error)) << error;
    EXPECT_EQ(back, sample());
    // Removed before the next load, so the same path now serves as the missing file.
    std::filesystem::remove(path);
    EXPECT_FALSE(ReplayCodec::load(path, back, error));
    EXPECT_EQ(error, path + ": cannot open the replay");
    // The directory does not exist, and save has to report that through the error text.
    EXPECT_FALSE(ReplayCodec::save("/nonexistent/dir/r.slr", sample(), error));
    EXPECT_NE(error.find("cannot write the replay"), std::string::npos);
}

}  // namespace
}  // namespace sl
