// Message bytes and the refusal of broken or hostile ones, through connections without a socket.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "net/MessageKind.h"
#include "net/NetFixture.h"

namespace sl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits a batch into its messages.
std::vector<Bytes> messages(const Bytes& packet) {
    // Returns an empty list as soon as one length cannot be read or runs past the end, discarding
    // the messages already split, so a caller that checks the list size notices a damaged batch.
    std::vector<Bytes> out;
    NetReader r(packet);
    while (!r.atEnd()) {
        std::uint32_t n = 0;
        if (!r.readPacked(n) || n > r.remaining())
            return {};
        // The reader stands just after the length here, so for the packet {2, 7, 8} the position
        // is 1 and the message is {7, 8}. The bytes are copied from the packet itself, which is
        // why the reader has to be moved past them afterwards.
        out.emplace_back(packet.begin() + static_cast<std::ptrdiff_t>(r.position()),
                         packet.begin() + static_cast<std::ptrdiff_t>(r.position() + n));
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t skip;
            r.readByte(skip);
        }
    }
    return out;
}

Bytes batch(const std::vector<Bytes>& list) {
    // The inverse of messages(): each message is preceded by its packed length, so {{99}} becomes
    // {1, 99}. An empty list gives an empty packet.
    NetWriter w;
    for (const Bytes& m : list) {
        w.writePacked(static_cast<std::uint32_t>(m.size()));
        w.writeBytes(m);
    }
    return Bytes(w.bytes().begin(), w.bytes().end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    // Joins the parts with nothing between them. Lengths are added only by batch(), so one message
    // can be assembled from many parts.
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes f32(float v) {
    NetWriter w;
    w.writeFloat(v);
    return Bytes(w.bytes().begin(), w.bytes().end());
}

Bytes varint(std::uint32_t v) {
    // Needed for values of 128 and above, which take more than one byte: 12345 becomes {0xB9,
    // 0x60}. Smaller values are written directly as one byte in the tests.
    NetWriter w;
    w.writePacked(v);
    return Bytes(w.bytes().begin(), w.bytes().end());
}

// Written out by hand instead of through varint(), so that the tests hold the packing itself to
// fixed bytes. Each byte carries seven bits, lowest first, with the top bit set while more follow:
// 0xA9 carries 0x29, the low seven bits of the id. These must change together with the constants
// in TestPlayer.
const Bytes kCmdSpawnUnit = {0xA9, 0xD5, 0x9A, 0xAA, 0x0A};  // A546AAA9
const Bytes kRpcAddTags = {0xCE, 0x82, 0xAF, 0xC9, 0x0F};    // F92BC14E

TEST(MessageTest, ACommandIsKindFiveThenIdThenObjectThenArgumentsInOrder) {
    MemoryPair pair;
    ASSERT_TRUE(pair.connect());
    TestPlayer* own = pair.client.localPlayer();
    ASSERT_NE(own, nullptr);
    const std::uint32_t netId = own->netId().value;
    // The expected message holds the object id as a single byte, which is its packed form only
    // below 128.
    ASSERT_LT(netId, 128u);
    own->sendCommand(TestPlayer::kCmdCmdSpawnUnit, Vec3(1.5f, 0, -2), 3);
    // Sends what is pending without stepping either world, so the packet can be examined before
    // the host has seen it.
    pair.client.net.flush();
    ASSERT_EQ(pair.toServer.size(), 1u);
    // The kind is the literal 5, not the enumerator, so renumbering MessageKind fails here. The
    // vector is three floats, and the integer 3 packs into one byte.
    const Bytes expected = concat(
        {{5}, kCmdSpawnUnit, {static_cast<std::uint8_t>(netId)}, f32(1.5f), f32(0), f32(-2), {3}});
    EXPECT_EQ(pair.toServer.front(), batch({expected}));
    pair.exchange();
    EXPECT_EQ(pair.host.player(pair.connection)->spawnedUnits, (std::vector<int>{3}));
}

TEST(MessageTest, ARemoteCallIsKindTwoWithAnObjectReferenceStringsAndAColour) {
    MemoryPair pair;
    ASSERT_TRUE(pair.connect());
    // Drops packets left from connecting, so that the count below covers only what follows.
    pair.toClient.clear();
    TestPlayer* server = pair.host.player(pair.connection);
    GameObject* unit = pair.host.net.spawn("NetTests/Unit", Vec3(0), Quat(1, 0, 0, 0));
    ASSERT_NE(unit, nullptr);
    const auto unitId = static_cast<std::uint8_t>(pair.host.net.netIdOf(unit));
    server->sendRpc(TestPlayer::kRpcRpcAddTags, unit, "A", "B", "C", Color(1, 0, 0, 1));
    pair.host.net.flush();
    ASSERT_EQ(pair.toClient.size(), 1u);
    // The spawn and the call were flushed together and share one packet, which has to be split
    // before the call can be compared.
    const auto list = messages(pair.toClient.front());
    ASSERT_EQ(list.size(), 2u);  // the spawn, then the call
    EXPECT_EQ(list[0][0], static_cast<std::uint8_t>(MessageKind::Spawn));
    // After the kind, call id and target object come the arguments: the unit as its object id,
    // each string as a length and its characters, and the colour as four floats.
    const Bytes expected = concat({{2},
                                   kRpcAddTags,
                                   {static_cast<std::uint8_t>(server->netId().value)},
                                   {unitId},
                                   {1, 'A', 1, 'B', 1, 'C'},
                                   f32(1),
                                   f32(0),
                                   f32(0),
                                   f32(1)});
    EXPECT_EQ(list[1], expected);
    pair.exchange();
    auto units = pair.client.all<TestUnit>();
    ASSERT_EQ(units.size(), 1u);
    // The tag is set only if the id in the call resolved to an object. That works because the
    // spawn precedes the call in the same packet.
    EXPECT_EQ(units[0]->gameObject().tag(), "A");
}

TEST(MessageTest, ReceivingOnTheWrongSideLogsTheTextAndDropsTheMessage) {
    MemoryPair pair;
    ASSERT_TRUE(pair.connect());
    const std::uint8_t hostPlayer =
        static_cast<std::uint8_t>(pair.host.localPlayer()->netId().value);
    // A command reaching a client.
    pair.client.net.receiveFromServer(
        batch({concat({{5}, kCmdSpawnUnit, {hostPlayer}, f32(0), f32(0), f32(0), {0}})}));
    EXPECT_TRUE(pair.client.log.contains("Command CmdSpawnUnit called on client."));
    EXPECT_TRUE(pair.client.net.isClientConnected());
    // A remote call reaching the server.
    pair.host.net.receiveFromConnection(pair.connection,
                                        batch({concat({{2}, kRpcAddTags, {hostPlayer}})}));
    EXPECT_TRUE(pair.host.log.contains("RPC RpcAddTags called on server."));
    EXPECT_EQ(pair.host.net.connections().size(), 2u);
    EXPECT_TRUE(pair.host.localPlayer()->tags.empty());
}

TEST(MessageTest, ACommandOnAnObjectTheSenderHasNoAuthorityOverIsRefusedWithAWarning) {
    MemoryPair pair;
    ASSERT_TRUE(pair.connect());
    const std::uint8_t hostPlayer =
        static_cast<std::uint8_t>(pair.host.localPlayer()->netId().value);
    // The message is well formed and names an existing object, but one that belongs to the host's
    // player. That costs the sender the call, not the connection, unlike the broken messages in
    // the next test.
    pair.host.net.receiveFromConnection(
        pair.connection,
        batch({concat({{5}, kCmdSpawnUnit, {hostPlayer}, f32(0), f32(0), f32(0), {1}})}));
    EXPECT_TRUE(
        pair.host.log.contains("CmdSpawnUnit refused: connection 2 has no authority over object"));
    EXPECT_TRUE(pair.host.localPlayer()->spawnedUnits.empty());
    EXPECT_EQ(pair.host.net.connections().size(), 2u);
}

struct BadCase {
    const char* name;
    // The raw packet as it arrives, lengths included. Cases with a wrong length are written
    // without batch(), which would put in a correct one.
    Bytes packet;
    // A part of the text, looked for both in the host's log and in the reason the client is given.
    const char* reason;
};

TEST(MessageTest, ABrokenMessageDropsItsSenderWithOneLineAndTheHostPlaysOn) {
    // Filled in with the client player's identity below.
    auto cases = [](std::uint8_t own) {
        // A correct start of a command, so that the cases built on it fail in their arguments and
        // not earlier.
        const Bytes cmdHead = concat({{5}, kCmdSpawnUnit, {own}});
        const Bytes nan = f32(std::numeric_limits<float>::quiet_NaN());
        // Some cases worked through: {9, 5, 1} announces nine bytes where two follow. In the long
        // command, 4 is the unit argument and the 0 after it is one byte too many. {0x85, 0x00}
        // spreads the value 5 over two bytes where one is enough.
        return std::vector<BadCase>{
            {"empty packet", {}, "an empty packet"},
            {"length past the end", {9, 5, 1}, "a message length of 9"},
            {"zero length", {0}, "a message length of 0"},
            {"unknown kind", batch({{99}}), "unknown message kind 99"},
            {"host-only kind", batch({{3, 1}}), "which only the host sends"},
            {"short command", batch({concat({cmdHead, f32(1)})}), "message too short"},
            {"long command", batch({concat({cmdHead, f32(1), f32(2), f32(3), {4, 0}})}),
             "message too long"},
            {"non-finite float", batch({concat({cmdHead, f32(1), nan, f32(3), {4}})}),
             "non-finite float"},
            {"unknown command", batch({concat({{5}, {0x77}, {own}})}), "unknown command 00000077"},
            {"unknown object",
             batch({concat({{5}, kCmdSpawnUnit, {120}, f32(0), f32(0), f32(0), {0}})}),
             "CmdSpawnUnit for unknown object 120"},
            {"over-long varint", batch({{0x85, 0x00}}), "over-long packed value"},
            {"second greeting", batch({{6, 1, 0}}), "a second greeting"},
        };
    };
    // This first list, built with id 0, supplies only names and reasons. The player's id is known
    // once a pair is connected, so the list is built again inside the loop and the matching packet
    // is picked by name; names must therefore be unique.
    for (const BadCase& c : cases(0)) {
        MemoryPair pair;
        ASSERT_TRUE(pair.connect());
        const auto own = static_cast<std::uint8_t>(pair.client.localPlayer()->netId().value);
        BadCase real = c;
        for (const BadCase& withId : cases(own)) {
            if (std::string(withId.name) == c.name)
                real = withId;
        }
        // Connecting may have logged something; the exact count of one warning must cover this
        // packet alone.
        pair.host.log.clear();
        pair.host.net.receiveFromConnection(pair.connection, real.packet);
        EXPECT_EQ(pair.host.log.count(LogLevel::Warning), 1) << c.name;
        EXPECT_TRUE(pair.host.log.contains("dropped connection 2 (memory 2): ")) << c.name;
        EXPECT_TRUE(pair.host.log.contains(c.reason)) << c.name;
        ASSERT_EQ(pair.host.serverLeft.size(), 1u) << c.name;
        // Connection 1 is the host's own player, which has to survive every case.
        EXPECT_EQ(pair.host.net.connections(), (std::vector<std::uint32_t>{1})) << c.name;
        EXPECT_TRUE(pair.host.net.isServer());
        // The client hears why; its player object is gone on the host.
        pair.exchange(1);
        ASSERT_EQ(pair.client.clientLeft.size(), 1u) << c.name;
        EXPECT_NE(pair.client.clientLeft[0].reason.find(c.reason), std::string::npos) << c.name;
        EXPECT_EQ(pair.host.all<TestPlayer>().size(), 1u) << c.name;
        // Nothing more is read from a dropped connection.
        pair.host.net.receiveFromConnection(pair.connection, batch({{99}}));
        // An unknown kind is itself a reason for a warning, so a count still at 1 shows that the
        // packet was not read.
        EXPECT_EQ(pair.host.log.count(LogLevel::Warning), 1) << c.name;
    }
}

TEST(MessageTest, AFloodOrAnOversizedMessageIsADisconnect) {
    {
        MemoryPair pair;
        // The limits are lowered before connecting so that they hold from the start. A burst of
        // 200 against 300 messages makes the flood run out partway through the batch.
        pair.host.net.config().messagesPerSecond = 100;
        pair.host.net.config().messageBurst = 200;
        ASSERT_TRUE(pair.connect());
        const auto own = static_cast<std::uint8_t>(pair.client.localPlayer()->netId().value);
        TestPlayer* serverCopy = pair.host.player(pair.connection);
        // Each message is a complete CmdSay with an empty text, false and a volume of 0, so
        // nothing but their number can end the connection.
        const std::vector<Bytes> many(
            300, concat({{5}, varint(TestPlayer::kCmdCmdSay), {own}, {0}, {0}, f32(0)}));
        pair.host.net.receiveFromConnection(pair.connection, batch(many));
        EXPECT_TRUE(pair.host.log.contains("more than 100 messages a second"));
        ASSERT_EQ(pair.host.serverReasons.size(), 1u);
        EXPECT_EQ(pair.host.serverReasons[0].cause, NetDisconnectCause::Flood);
        // The burst (less the greeting's share) ran; the rest of the flood did not.
        EXPECT_GE(serverCopy->said.size(), 195u);
        EXPECT_LT(serverCopy->said.size(), 210u);
    }
    {
        MemoryPair pair;
        ASSERT_TRUE(pair.connect());
        // One byte over the limit, 8193 for the logged limit of 8192. Size is reported with the
        // same cause as a flood, not as a malformed message.
        const Bytes big(pair.host.net.config().maxMessageBytes + 1, 0);
        pair.host.net.receiveFromConnection(pair.connection, batch({big}));
        EXPECT_TRUE(pair.host.log.contains("over the limit of 8192"));
        ASSERT_EQ(pair.host.serverReasons.size(), 1u);
        EXPECT_EQ(pair.host.serverReasons[0].cause, NetDisconnectCause::Flood);
    }
}

TEST(MessageTest, ABrokenMessageFromTheHostEndsTheClientsConnection) {
    // The first case is a complete spawn of object 50: template id 12345, seven floats for
    // position and rotation, then two zero bytes. Only the template is unknown, so nothing else
    // can be the reason.
    const std::vector<std::pair<Bytes, const char*>> cases = {
        {batch({concat({{3},
                        {50},
                        varint(12345),
                        f32(0),
                        f32(0),
                        f32(0),
                        f32(0),
                        f32(0),
                        f32(0),
                        f32(1),
                        {0},
                        {0}})}),
         "unregistered template"},
        {batch({{4, 77, 0}}), "state of unknown object 77"},
        {batch({{1, 90}}), "destruction of unknown object 90"},
        {batch({concat({{2}, kRpcAddTags, {91}})}), "RpcAddTags for unknown object 91"},
        {batch({{7, 5}}), "a second welcome"},
    };
    for (const auto& [packet, reason] : cases) {
        MemoryPair pair;
        ASSERT_TRUE(pair.connect());
        // Handed straight to the client, so the host neither sent the message nor takes part in
        // refusing it.
        pair.client.net.receiveFromServer(packet);
        EXPECT_TRUE(pair.client.log.contains(reason)) << reason;
        ASSERT_EQ(pair.client.clientLeft.size(), 1u) << reason;
        EXPECT_EQ(pair.client.clientLeft[0].cause, NetDisconnectCause::Malformed);
        EXPECT_FALSE(pair.client.net.isClientActive());
        pair.client.step();
        EXPECT_TRUE(pair.client.all<TestPlayer>().empty());
    }
}

TEST(MessageTest, ACommandOnAnObjectThatHasGoneIsDroppedQuietly) {
    MemoryPair pair;
    ASSERT_TRUE(pair.connect());
    pair.client.localPlayer()->sendCommand(TestPlayer::kCmdCmdSpawnUnit, Vec3(0), 0);
    pair.exchange();
    auto units = pair.client.all<TestUnit>();
    ASSERT_EQ(units.size(), 1u);
    TestUnit* copy = units[0];
    // The client commands its unit just as the server destroys it.
    pair.host.world.destroy(pair.host.all<TestUnit>()[0]->gameObject());
    // Only the host is stepped, so the client has not heard of the destruction and its copy of the
    // unit can still send.
    pair.host.step();
    copy->sendCommand(TestUnit::kCmdCmdGoToClickedPosition, Vec3(1, 0, 1));
    // The round begins with the client's flush, so the command reaches the host after the unit is
    // gone there and before the client learns of it.
    pair.exchange();
    // Compare the command for object 120 in the broken cases, which does end the connection: an id
    // that was in use and has gone must be told apart from one that never existed.
    EXPECT_EQ(pair.host.net.connections().size(), 2u);
    EXPECT_EQ(pair.host.log.count(LogLevel::Warning), 0);
    EXPECT_TRUE(pair.client.all<TestUnit>().empty());
}

}  // namespace
}  // namespace sl::test
