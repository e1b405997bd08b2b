/*
 * Fixes the wire format by writing values with NetWriter, comparing the bytes with literals and
 * reading them back through NetReader. Packed integers carry seven bits per byte, lowest group
 * first, with the high bit set on every byte but the last. The reader accepts only the shortest
 * form of a packed value, and it also refuses non-finite floats, bools other than 0 and 1, and
 * input that is cut short. A failed read returns false and leaves its reason in error(), and
 * leftover bytes are caught only when expectEnd() is called after the last read.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "net/NetReader.h"
#include "net/NetWriter.h"

namespace sl {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes packed(std::uint32_t value) {
    NetWriter w;
    w.writePacked(value);
    return Bytes(w.bytes().begin(), w.bytes().end());
}

struct PackedCase {
    std::uint32_t value;
    Bytes bytes;
};

TEST(WireTest, PackedValuesHaveTheseExactBytes) {
    // The values sit on both sides of each length change. For example, 300 is 2 * 128 + 44: the
    // low group 44 with the high bit set is 0xAC, and the remaining 2 follows as 0x02.
    const std::vector<PackedCase> cases = {
        {0, {0x00}},
        {1, {0x01}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x80, 0x80, 0x01}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x80, 0x80, 0x80, 0x01}},
        {268435455, {0xFF, 0xFF, 0xFF, 0x7F}},
        {268435456, {0x80, 0x80, 0x80, 0x80, 0x01}},
        {0xA546AAA9, {0xA9, 0xD5, 0x9A, 0xAA, 0x0A}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const PackedCase& c : cases) {
        EXPECT_EQ(packed(c.value), c.bytes) << c.value;
        // The size is computed without writing, so it has to agree with what writePacked really
        // produces.
        EXPECT_EQ(NetWriter::packedSize(c.value), c.bytes.size()) << c.value;
        NetReader r(c.bytes);
        std::uint32_t back = 0;
        ASSERT_TRUE(r.readPacked(back)) << c.value << ": " << r.error();
        EXPECT_EQ(back, c.value);
        EXPECT_TRUE(r.atEnd());
    }
}

TEST(WireTest, PackedValuesRoundTripAtEveryGroupBoundary) {
    for (int bits = 7; bits <= 28; bits += 7) {
        const std::uint32_t edge = (1u << bits);
        for (std::uint32_t v : {edge - 1, edge, edge + 1}) {
            const Bytes b = packed(v);
            // With bits = 14 the edge is 16384: 16383 still fits in 14 / 7 = 2 bytes, while 16384
            // and 16385 need 3.
            EXPECT_EQ(b.size(), static_cast<std::size_t>(v < edge ? bits / 7 : bits / 7 + 1)) << v;
            NetReader r(b);
            std::uint32_t back = 0;
            ASSERT_TRUE(r.readPacked(back));
            EXPECT_EQ(back, v);
        }
    }
    // The loop ends at 28 bits, so the largest value is tried apart; its fifth byte carries just
    // the top four bits.
    const Bytes top = packed(0xFFFFFFFFu);
    NetReader r(top);
    std::uint32_t back = 0;
    ASSERT_TRUE(r.readPacked(back));
    EXPECT_EQ(back, 0xFFFFFFFFu);
}

TEST(WireTest, OverLongOverflowingAndCutPackedFormsAreRefused) {
    // Four bytes hold 28 bits, so the fifth may use only its low four: 0x10 there would be bit 32.
    // 0x8F fits but announces a sixth byte, which is refused as well.
    const std::vector<std::pair<Bytes, const char*>> bad = {
        {{0x80, 0x00}, "over-long"},                    // 0 in two bytes
        {{0xFF, 0x80, 0x00}, "over-long"},              // 127 in three
        {{0x80, 0x80, 0x80, 0x80, 0x00}, "over-long"},  // 0 in five
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x10}, "over 32 bits"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x8F, 0x01}, "over 32 bits"},
        {{0x80}, "too short"},
        {{}, "too short"},
    };
    for (const auto& [bytes, reason] : bad) {
        NetReader r(bytes);
        std::uint32_t v = 0;
        EXPECT_FALSE(r.readPacked(v));
        EXPECT_NE(r.error().find(reason), std::string::npos) << r.error();
        // The first failure sticks.
        EXPECT_FALSE(r.readPacked(v));
    }
}

TEST(WireTest, FloatsAreLittleEndianAndNonFiniteOnesAreRefused) {
    NetWriter w;
    w.writeFloat(1.5f);
    w.writeFloat(-2.0f);
    // 1.5 is 0x3FC00000 and -2 is 0xC0000000, each written with its lowest byte first.
    EXPECT_EQ(Bytes(w.bytes().begin(), w.bytes().end()),
              (Bytes{0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0}));
    for (float bad :
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()}) {
        NetWriter b;
        // The writer takes the value as it is; the check sits in the reader, which has to cope
        // with whatever arrives.
        b.writeFloat(bad);
        NetReader r(b.bytes());
        // The 7 is a marker: a refused read must leave the caller's variable untouched.
        float out = 7;
        EXPECT_FALSE(r.readFloat(out));
        EXPECT_EQ(out, 7);
        EXPECT_EQ(r.error(), "non-finite float");
    }
    // One byte short of a float.
    const Bytes three = {0x00, 0x00, 0xC0};
    NetReader cut(three);
    float out = 0;
    EXPECT_FALSE(cut.readFloat(out));
}

TEST(WireTest, StringsBoolsAndCompoundValues) {
    NetWriter w;
    w.writeString("Player 1 unit");
    w.writeBool(true);
    w.writeVec3(Vec3(1, 2, 3));
    w.writeColor(Color(0, 0, 1, 1));
    // The string starts with its length, 13 characters here, and has no terminator.
    Bytes expected = {13};
    for (char ch : std::string("Player 1 unit"))
        expected.push_back(static_cast<std::uint8_t>(ch));
    expected.push_back(1);
    // Stops the test if the output is too short, as the iterator range below would otherwise run
    // past its end.
    ASSERT_GE(w.size(), expected.size());
    EXPECT_EQ(Bytes(w.bytes().begin(), w.bytes().begin() + expected.size()), expected);
    // Three floats for the vector and four for the colour, at four bytes each.
    EXPECT_EQ(w.size(), expected.size() + 12 + 16);

    NetReader r(w.bytes());
    std::string s;
    bool b = false;
    Vec3 v;
    Color c;
    // The reads must follow the order of the writes, since nothing in the bytes says which type
    // comes next.
    ASSERT_TRUE(r.readString(s) && r.readBool(b) && r.readVec3(v) && r.readColor(c));
    EXPECT_EQ(s, "Player 1 unit");
    EXPECT_TRUE(b);
    EXPECT_EQ(v, Vec3(1, 2, 3));
    EXPECT_EQ(c, Color(0, 0, 1, 1));
    EXPECT_TRUE(r.expectEnd());

    // A string claiming more bytes than are left, a bool other than 0 or 1, bytes left over.
    const Bytes cut = {5, 'a', 'b'};
    // The length says 5 but only two characters follow.
    NetReader longString(cut);
    EXPECT_FALSE(longString.readString(s));
    const Bytes two = {2};
    NetReader badBool(two);
    EXPECT_FALSE(badBool.readBool(b));
    const Bytes over = {1, 9};
    // The bool itself reads well; the 9 behind it is noticed only by expectEnd().
    NetReader extra(over);
    ASSERT_TRUE(extra.readBool(b));
    EXPECT_FALSE(extra.expectEnd());
    EXPECT_EQ(extra.error(), "message too long");
}

}  // namespace
}  // namespace sl
