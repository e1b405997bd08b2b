// The worked examples of docs/wire.md, byte for byte, as the layer writes them.
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "net/MessageKind.h"
#include "net/NetFixture.h"

namespace sl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "05 A9 D5" -> {0x05, 0xA9, 0xD5}
Bytes hexBytes(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

std::string hexText(const Bytes& bytes) {
    std::string out;
    char b[4];
    for (std::uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        out += b;
    }
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes packed(std::uint32_t v) {
    NetWriter w;
    w.writePacked(v);
    return {w.bytes().begin(), w.bytes().end()};
}

// Splits a batch into its messages; empty if it is not one.
std::vector<Bytes> messagesOf(const Bytes& packet) {
    std::vector<Bytes> out;
    NetReader r(packet);
    while (!r.atEnd()) {
        std::uint32_t n = 0;
        if (!r.readPacked(n) || n == 0 || n > r.remaining())
            return {};
        const auto at = static_cast<std::ptrdiff_t>(r.position());
        out.emplace_back(packet.begin() + at, packet.begin() + at + n);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t skip = 0;
            r.readByte(skip);
        }
    }
    return out;
}

std::vector<Bytes> allMessages(std::deque<Bytes>& packets) {
    std::vector<Bytes> out;
    for (const Bytes& p : packets) {
        for (Bytes& m : messagesOf(p))
            out.push_back(std::move(m));
    }
    packets.clear();
    return out;
}

// A behaviour with a single bool variable, as in the spawn example.
class TestFlag : public NetworkBehaviour {
public:
    static constexpr const char* kTypeName = "TestFlag";
    static void netReflect(NetClassBuilder<TestFlag>& n) { n.var("raised", &TestFlag::raised); }
    bool raised = false;
};

// A memory pair whose client's player is object 2 and whose next object is 3.
struct ExamplePair : MemoryPair {
    ExamplePair() {
        for (Peer* p : {&host, &client}) {
            p->world.types().add<TestFlag>();
            p->net.registerClass<TestFlag>();
            p->net.registerSpawnable("NetTests/Flag");
            p->net.registerSpawnable("NetTests/FlaggedUnit");
        }
    }
};

TEST(WireExamplesTest, ACommandAndItsBatch) {
    ExamplePair pair;
    ASSERT_TRUE(pair.connect());
    TestPlayer* own = pair.client.localPlayer();
    ASSERT_EQ(own->netId().value, 2u);
    own->sendCommand(TestPlayer::kCmdCmdSpawnUnit, Vec3(1.5f, 0, -2), 3);
    pair.client.net.flush();
    ASSERT_EQ(pair.toServer.size(), 1u);
    const Bytes message = hexBytes("05 A9 D5 9A AA 0A 02 00 00 C0 3F 00 00 00 00 00 00 00 C0 03");
    ASSERT_EQ(message.size(), 20u);
    EXPECT_EQ(hexText(pair.toServer.front()), hexText(concat({{0x14}, message})));
}

TEST(WireExamplesTest, ARemoteCallNamingAnotherObject) {
    ExamplePair pair;
    ASSERT_TRUE(pair.connect());
    GameObject* unit = pair.host.net.spawn("NetTests/Unit", Vec3(0));
    ASSERT_EQ(pair.host.net.netIdOf(unit), 3u);
    pair.toClient.clear();
    pair.host.player(pair.connection)
        ->sendRpc(TestPlayer::kRpcRpcAddTags, unit, "A", "B", "C", Color(1, 0, 0, 1));
    pair.host.net.flush();
    const auto list = allMessages(pair.toClient);
    ASSERT_EQ(list.size(), 2u);  // the unit's spawn, then the call
    EXPECT_EQ(hexText(list[1]),
              "02 CE 82 AF C9 0F 02 03 01 41 01 42 01 43 00 00 80 3F 00 00 00 00 "
              "00 00 00 00 00 00 80 3F ");
}

TEST(WireExamplesTest, SpawnStateAndDestroyOfAnObject) {
    ExamplePair pair;
    ASSERT_TRUE(pair.connect());
    pair.toClient.clear();
    GameObject* flag = pair.host.net.spawn("NetTests/Flag", Vec3(0), Quat(1, 0, 0, 0), 2);
    ASSERT_NE(flag, nullptr);
    ASSERT_EQ(pair.host.net.netIdOf(flag), 3u);
    TestFlag* b = flag->getComponent<TestFlag>();
    // The spawn is written as the object is made: its variable is still false there.
    pair.host.net.flush();
    auto list = allMessages(pair.toClient);
    ASSERT_EQ(list.size(), 1u);
    // The example's template id 0x1F2E3D4C stands for the one the path hashes to.
    const Bytes exampleId = hexBytes("CC FA B8 F9 01");
    EXPECT_EQ(packed(0x1F2E3D4C), exampleId);
    const Bytes spawned = hexBytes(
        "03 03 CC FA B8 F9 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
        "00 00 00 80 3F 02 00 01");
    ASSERT_EQ(spawned.size(), 38u);
    Bytes expected = concat({{0x03, 0x03},
                             packed(NetworkManager::templateIdOf("NetTests/Flag")),
                             Bytes(spawned.begin() + 7, spawned.end() - 1),
                             {0x00}});
    EXPECT_EQ(hexText(list[0]), hexText(expected));
    // With the variable set before it is announced, the last byte is 01 as in the example.
    GameObject* raised = pair.host.world.instantiate("NetTests/Flag", Vec3(0));
    raised->getComponent<TestFlag>()->raised = true;
    ASSERT_TRUE(pair.host.net.spawn(*raised, "NetTests/Flag", 2));
    pair.host.net.flush();
    list = allMessages(pair.toClient);
    ASSERT_EQ(list.size(), 1u);
    expected[1] = 0x04;  // object 4
    expected.back() = 0x01;
    EXPECT_EQ(hexText(list[0]), hexText(expected));

    // State: variable 1 of 1 changed (mask 01); for the example's unit, variable 3 of 3 (mask 04).
    b->syncSet(b->raised, true, 1u);
    pair.host.net.flush();
    list = allMessages(pair.toClient);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(hexText(list[0]), "04 03 01 01 ");
    GameObject* unit = pair.host.net.spawn("NetTests/Unit", Vec3(0));
    const std::uint32_t unitId = pair.host.net.netIdOf(unit);
    pair.host.net.flush();
    allMessages(pair.toClient);
    TestUnit* u = unit->getComponent<TestUnit>();
    u->syncSet(u->goingToClickedPos, true, 4u);
    pair.host.net.flush();
    list = allMessages(pair.toClient);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(hexText(list[0]), hexText(concat({{0x04}, packed(unitId), {0x04, 0x01}})));

    // Destroy object 3 (the world removes it at the end of the frame; the next sends it).
    pair.host.world.destroy(*flag);
    pair.host.step();
    pair.host.net.flush();
    list = allMessages(pair.toClient);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(hexText(list[0]), "01 03 ");
}

TEST(WireExamplesTest, AnUnchangedBehaviourWritesItsZeroMaskBesideAChangedOne) {
    ExamplePair pair;
    ASSERT_TRUE(pair.connect());
    // A unit (three variables) with a flag (one) on the same object, in that order.
    GameObject* o = pair.host.net.spawn("NetTests/FlaggedUnit", Vec3(0));
    ASSERT_NE(o, nullptr);
    pair.host.net.flush();
    allMessages(pair.toClient);
    TestFlag* flag = o->getComponent<TestFlag>();
    flag->syncSet(flag->raised, true, 1u);
    pair.host.net.flush();
    const auto list = allMessages(pair.toClient);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(hexText(list[0]),
              hexText(concat({{0x04}, packed(pair.host.net.netIdOf(o)), {0x00, 0x01, 0x01}})));
}

TEST(WireExamplesTest, HelloWelcomeAndARefusal) {
    // Hello with no classes, from a client that registered none.
    World bare(WorldOptions{std::string(SIEGELINE_TEST_DATA) + "/net", 7});
    NetworkManager& net = NetworkManager::of(bare);
    std::deque<Bytes> sent;
    ASSERT_TRUE(net.startMemoryClient(
        [&](std::span<const std::uint8_t> p) { sent.emplace_back(p.begin(), p.end()); }));
    net.flush();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(hexText(sent.front()), "03 06 01 00 ");

    // A refusal: two connections still to greet while the game has one seat left; the first
    // takes it, the second hears why it cannot.
    ExamplePair pair;
    ASSERT_TRUE(pair.host.net.startLocalHost());
    pair.connection = pair.host.net.acceptMemoryConnection(
        [&](std::span<const std::uint8_t> p) { pair.toClient.emplace_back(p.begin(), p.end()); });
    std::deque<Bytes> toLate;
    const std::uint32_t late = pair.host.net.acceptMemoryConnection(
        [&](std::span<const std::uint8_t> p) { toLate.emplace_back(p.begin(), p.end()); });
    ASSERT_NE(late, 0u);
    ASSERT_TRUE(pair.client.net.startMemoryClient(
        [&](std::span<const std::uint8_t> p) { pair.toServer.emplace_back(p.begin(), p.end()); }));
    pair.exchange(1);
    ASSERT_TRUE(pair.client.net.isClientConnected());
    pair.host.net.receiveFromConnection(late, hexBytes("03 06 01 00"));
    pair.host.net.flush();
    const auto refusal = allMessages(toLate);
    ASSERT_EQ(refusal.size(), 1u);
    const std::string reason = "The game is full: it takes 2 players.";
    ASSERT_EQ(reason.size(), 0x25u);
    Bytes expected = hexBytes("08 02 25");
    expected.insert(expected.end(), reason.begin(), reason.end());
    EXPECT_EQ(hexText(refusal[0]), hexText(expected));
}

TEST(WireExamplesTest, TheWelcomeIsKindSevenWithTheConnection) {
    ExamplePair pair;
    ASSERT_TRUE(pair.host.net.startLocalHost());
    pair.connection = pair.host.net.acceptMemoryConnection(
        [&](std::span<const std::uint8_t> p) { pair.toClient.emplace_back(p.begin(), p.end()); });
    ASSERT_TRUE(pair.client.net.startMemoryClient(
        [&](std::span<const std::uint8_t> p) { pair.toServer.emplace_back(p.begin(), p.end()); }));
    pair.client.net.flush();
    ASSERT_EQ(pair.toServer.size(), 1u);
    pair.host.net.receiveFromConnection(pair.connection, pair.toServer.front());
    pair.host.net.flush();
    const auto list = allMessages(pair.toClient);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(hexText(list[0]), "07 02 ");
}

}  // namespace
}  // namespace sl::test
