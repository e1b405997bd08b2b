// Hostile peers over real sockets on 127.0.0.1: connections that never greet, packets over the
// limit, a host that never lets a player in or spawns without end.
#include <chrono>

#include <gtest/gtest.h>

#include "net/NetFixture.h"
#include "support/RawEnetPeer.h"
#include "support/Slowdown.h"

namespace sl::test {
namespace {

using Clock = std::chrono::steady_clock;

// Fractional seconds on the steady clock, which changes to the system time do not disturb.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Steps the peers and services the raw ones until the condition holds or the time runs out.
template <class... Raw>
bool waitWith(std::initializer_list<Peer*> peers, const std::function<bool()>& condition,
              double seconds, Raw&... raw) {
    // Limits are given for a normal run and stretched by the slowdown factor, so callers pass
    // unscaled seconds.
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds * kSlowdown);
    while (Clock::now() < deadline) {
        (raw.service(), ...);
        // Raw peers are serviced first, then each peer runs a frame, and only then is the
        // condition asked, so it sees the result of this pass. It is called once a pass and may do
        // work of its own, as the spawn test does.
        for (Peer* p : peers)
            p->step();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A last look, for a condition that came true as the time ran out.
    return condition();
}

int warningsNaming(const Peer& p, const std::string& text) {
    return p.log.count(LogLevel::Warning, text);
}

TEST(HostileTest, ConnectionsThatNeverGreetHoldNoSeatAndAreDroppedAfterTheLimit) {
    Peer host;
    host.net.config().greetingMs = 800;
    ASSERT_TRUE(host.net.startHost(0));
    // Sixteen connections that knock with the right number and then say nothing.
    RawClient squatters(16);
    for (int i = 0; i < 16; ++i)
        squatters.connect(host.net.port());
    // Either outcome counts as an answer: a connection turned away at once has been dealt with as
    // much as one that is held waiting.
    auto allAnswered = [&] {
        for (std::size_t i = 0; i < squatters.size(); ++i) {
            if (!squatters.link(i).connected && !squatters.link(i).disconnected)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitWith({&host}, allAnswered, 5, squatters));

    // An honest player joining now is let in at once.
    Peer client;
    const auto joined = Clock::now();
    ASSERT_TRUE(client.net.startClient("127.0.0.1", host.net.port()));
    ASSERT_TRUE(waitWith(
        {&host, &client}, [&] { return client.net.isClientConnected(); }, 3, squatters));
    // 0.8 s is the greeting limit set above, so a player who had to wait a whole limit for a place
    // would fail here.
    EXPECT_LT(secondsSince(joined), 0.8 * kSlowdown);
    // The host's own connection and the player: connections that have not greeted are not in this
    // list.
    EXPECT_EQ(host.net.connections().size(), 2u);

    // Every squatter is gone by the limit; the player stays.
    auto allGone = [&] {
        for (std::size_t i = 0; i < squatters.size(); ++i) {
            if (!squatters.link(i).disconnected)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitWith({&host, &client}, allGone, 5, squatters));
    // A range rather than exactly sixteen, because a connection may have ended in another way than
    // by running into the limit.
    const int late = warningsNaming(host, "no greeting within 800 ms");
    EXPECT_GE(late, 1);
    EXPECT_LE(late, 16);
    for (std::size_t i = 0; i < squatters.size(); ++i)
        EXPECT_TRUE(squatters.link(i).welcomedAs == 0) << i;
    EXPECT_TRUE(client.net.isClientConnected());
    EXPECT_EQ(host.net.connections().size(), 2u);
    // Nobody who had been let in has left, so the dropped connections must not be reported as
    // departures.
    EXPECT_TRUE(host.clientLeft.empty());
}

// The host and its client already fill both places, so the third is told that the game is full
// without having sent a greeting.
TEST(HostileTest, ASeatTakenByAPlayerIsNotFreedForOneThatNeverGreets) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.connect());
    RawClient third;
    third.connect(pair.host.net.port());
    ASSERT_TRUE(waitWith(
        {&pair.host, &pair.client}, [&] { return third.link(0).disconnected; }, 3, third));
    EXPECT_EQ(third.link(0).farewell, "The game is full: it takes 2 players.");
    EXPECT_EQ(pair.host.net.connections().size(), 2u);
}

TEST(HostileTest, APacketOverTheLimitDropsItsSenderWithOneLineBeforeOrAfterTheGreeting) {
    for (const bool greeted : {false, true}) {
        SCOPED_TRACE(greeted ? "after the greeting" : "before the greeting");
        Peer host;
        ASSERT_TRUE(host.net.startHost(0));
        RawClient hostile;
        hostile.connect(host.net.port());
        ASSERT_TRUE(waitWith(
            {&host}, [&] { return hostile.link(0).connected; }, 3, hostile));
        if (greeted) {
            // Built from the host's own class signatures, so that the greeting matches and is
            // accepted; the welcome then carries connection number 2.
            const NetWriter hello = rawHello(host.net.classes().signatures());
            hostile.send(0, rawBatch({&hello}));
            ASSERT_TRUE(waitWith(
                {&host}, [&] { return hostile.link(0).welcomedAs == 2; }, 3, hostile));
        }
        // Cleared so that the count below covers only what the large packet causes.
        host.log.clear();
        // 70000 bytes is 4464 over the limit of 65536. The expected reason names the size alone,
        // not the content.
        const std::vector<std::uint8_t> big(70000, 0x05);
        hostile.send(0, big);
        ASSERT_TRUE(waitWith(
            {&host}, [&] { return hostile.link(0).disconnected; }, 5, hostile));
        EXPECT_EQ(host.log.count(LogLevel::Warning), 1);
        EXPECT_EQ(warningsNaming(host, "a packet of 70000 bytes, over the limit of 65536"), 1);
        EXPECT_EQ(hostile.link(0).farewell,
                  "The host dropped this connection: a packet of 70000 bytes, over the limit of "
                  "65536");
        // Only the host's own connection is left, whether or not the sender had been welcomed.
        EXPECT_EQ(host.net.connections(), (std::vector<std::uint32_t>{1}));

        // The seat is free again for an honest player.
        Peer client;
        ASSERT_TRUE(client.net.startClient("127.0.0.1", host.net.port()));
        EXPECT_TRUE(waitWith(
            {&host, &client}, [&] { return client.net.isClientConnected(); }, 3, hostile));
    }
}

TEST(HostileTest, AHostThatNeverWelcomesIsLeftAfterTheGreetingLimit) {
    RawHost silent;
    ASSERT_TRUE(silent.valid());
    Peer client;
    client.net.config().greetingMs = 800;
    // Taken before the client starts, so the measured wait cannot come out shorter than the
    // client's own 800 ms.
    const auto started = Clock::now();
    ASSERT_TRUE(client.net.startClient("127.0.0.1", silent.port()));
    ASSERT_TRUE(waitWith(
        {&client}, [&] { return !client.clientLeft.empty(); }, 5, silent));
    const double waited = secondsSince(started);
    // The lower bound is not scaled, because a slow machine only lengthens the wait; the upper one
    // is.
    EXPECT_GE(waited, 0.8);
    EXPECT_LT(waited, 2.0 * kSlowdown);
    EXPECT_EQ(client.clientLeft[0].cause, NetDisconnectCause::TimedOut);
    EXPECT_EQ(
        client.clientLeft[0].reason,
        "The host at 127.0.0.1:" + std::to_string(silent.port()) + " did not let this player in.");
    EXPECT_FALSE(client.net.isClientActive());
    // The greeting reached it, and it hears that the player went.
    EXPECT_TRUE(waitWith(
        {&client}, [&] { return silent.link().disconnected; }, 3, silent));
    // The greeting is the one message the client sent in all that time: nothing else goes out
    // before a welcome.
    EXPECT_EQ(silent.link().kinds, (std::vector<std::uint32_t>{kRawHello}));
}

// A spawn of the test unit, as a host writes it.
NetWriter unitSpawn(std::uint32_t netId) {
    NetWriter w;
    w.writePacked(kRawSpawn);
    w.writePacked(netId);
    w.writePacked(NetworkManager::templateIdOf("NetTests/Unit"));
    w.writeVec3(Vec3(0));
    w.writeQuat(Quat(1, 0, 0, 0));
    w.writePacked(0);
    w.writeByte(0);
    w.writeVec3(Vec3(0));  // the unit's three variables
    w.writeVec3(Vec3(0));
    w.writeBool(false);
    return w;
}

TEST(HostileTest, AHostThatSpawnsMoreThanABattleHoldsIsLeft) {
    RawHost flooder;
    ASSERT_TRUE(flooder.valid());
    Peer client;
    client.net.config().maxObjects = 300;
    ASSERT_TRUE(client.net.startClient("127.0.0.1", flooder.port()));
    // The first message recorded is the client's greeting; the welcome must wait for it.
    ASSERT_TRUE(waitWith(
        {&client}, [&] { return flooder.link().kinds.size() == 1; }, 3, flooder));
    NetWriter welcome;
    welcome.writePacked(kRawWelcome);
    welcome.writePacked(2);
    flooder.send(rawBatch({&welcome}));
    ASSERT_TRUE(waitWith(
        {&client}, [&] { return client.net.isClientConnected(); }, 3, flooder));

    // Valid spawns, a hundred a packet, far more than the limit.
    std::uint32_t next = 1;
    // The highest object count seen after any client frame, kept because the objects are gone once
    // the client has left.
    std::size_t most = 0;
    const bool left = waitWith(
        {&client},
        [&] {
            most = std::max(most, client.net.objectCount());
            if (!client.clientLeft.empty())
                return true;
            // One packet a pass: the ids start at 1, 101, 201 and so on up to 1901, after which
            // next is 2001 and sending stops. That makes at most twenty packets and 2000 spawns,
            // and fewer if the client leaves first.
            if (next < 2000) {
                std::vector<NetWriter> spawns;
                for (int i = 0; i < 100; ++i)
                    spawns.push_back(unitSpawn(next++));
                NetWriter batch;
                // Each message goes in behind its packed length, which lets the reader split the
                // packet again.
                for (const NetWriter& m : spawns) {
                    batch.writePacked(static_cast<std::uint32_t>(m.size()));
                    batch.writeBytes(m.bytes());
                }
                flooder.send(batch.bytes());
            }
            return false;
        },
        10, flooder);
    ASSERT_TRUE(left);
    // Three packets of a hundred fill the limit exactly; spawn 301 is refused and never counted.
    EXPECT_EQ(most, 300u);
    EXPECT_EQ(client.clientLeft[0].cause, NetDisconnectCause::Malformed);
    EXPECT_NE(client.clientLeft[0].reason.find("a spawn beyond 300 objects at once"),
              std::string::npos)
        << client.clientLeft[0].reason;
    // One more frame before counting, so that the removal of the units has taken effect.
    client.step();
    EXPECT_EQ(client.all<TestUnit>().size(), 0u);
}

}  // namespace
}  // namespace sl::test
