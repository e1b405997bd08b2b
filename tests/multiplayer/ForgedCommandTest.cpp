/*
 * Runs a host with a hand-driven client on connection 2 that sends commands the game does not
 * allow, and checks that the host keeps its state and does not fill its log. Each test starts the
 * host, waits until the client owns a player, sends, and then waits with `until` for a result,
 * since messages need some frames to arrive. The log is the main evidence: a refusal is written
 * once and its repeats are counted in "more like" lines, while a flood or a non-finite number gets
 * the sender dropped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "HostFixture.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "multiplayer/CharacterManagerMultiplayer.h"
#include "multiplayer/CharacterMultiplayer.h"
#include "multiplayer/ConnectionWatch.h"
#include "multiplayer/GameManagerMultiplayer.h"
#include "multiplayer/MultiplayerNetwork.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "net/NetworkManager.h"

namespace sl::test {
namespace {

using ForgedCommands = TwoPlayerHost;

TEST_F(ForgedCommands, EachIsRefusedWithOneLineAndTheBattleGoesOn) {
    // A refusal of a kind already written is counted, and the count written this often.
    net.config().refusalReportSeconds = 0.5;
    ASSERT_TRUE(start());
    // Gold is waited for as well, because a spawn sent to an empty account would be refused as
    // unpaid.
    ASSERT_TRUE(until([&] {
        return client.ownPlayer && client.hostPlayer && account() &&
               GameManagerMultiplayer::instanceCount(world) == 2 &&
               account()->serverAccount().gold() > 0;
    })) << "the forged client never joined";
    // The expected lines below have this number written into them.
    ASSERT_EQ(client.connection, 2u);

    // Paid for honestly: two knights at 10 gold each use up the starting 20.
    spawn({10, 0, 0}, 0);
    spawn({12, 0, 4}, 0);
    ASSERT_TRUE(until([&] { return units() == 2; }));
    // Gold comes in with time, so the rest is checked as less than one knight's price and not as
    // zero.
    ASSERT_LT(account()->serverAccount().gold(), 10.0f);

    struct Forged {
        const char* what;
        std::function<void()> send;
        // Must be found in exactly one line of the log, so each case needs a text that no earlier
        // case has produced.
        const char* line;
    };
    // The order matters: "in the air" expects a count line that quotes the refusal caused by the
    // case before it.
    const Forged cases[] = {
        {"unpaid spawn",
         [&] {
             // Unit 4 is in the list and the place is on the player's half, so only the price of
             // 40 stands in the way.
             spawn({10, 0, 6}, 4);
         },
         "Refused CmdSpawnUnit from connection 2: unit 4 costs 40"},
        {"index past the list",
         [&] {
             spawn({10, 0, 6}, 99);
         },
         "Refused CmdSpawnUnit from connection 2: unit 99 is not in troops"},
        {"negative index",
         [&] {
             spawn({10, 0, 6}, -1);
         },
         "Refused CmdSpawnUnit from connection 2: unit -1 is not in troops"},
        {"the other half",
         [&] {
             // The first honest spawn with its x negated, which puts it on the half that is not
             // this player's.
             spawn({-10, 0, 0}, 0);
         },
         "Refused CmdSpawnUnit from connection 2: position (-10, 0, 0) is not on the player's"},
        {"off the field",
         [&] {
             spawn({10, 0, 40}, 0);
         },
         "Refused CmdSpawnUnit from connection 2: position (10, 0, 40) is not on the battle"},
        // Off the field again: the same kind of refusal, so it is counted rather than written.
        {"in the air",
         [&] {
             // The count line quotes the first refusal of its kind, at (10, 0, 40), and not this
             // position. It is written only when the report interval of 0.5 s has passed, which
             // the wait in the loop allows for.
             spawn({10, 30, 0}, 0);
         },
         "1 more like \"Refused CmdSpawnUnit from connection 2: position (10, 0, 40) is not on "
         "the battle ground\""},
        {"bomb without charge",
         [&] {
             client.command(CharacterManagerMultiplayer::kCmdCmdSpawnExplosion, client.ownPlayer,
                            [](NetWriter& w) {
                                w.writeVec3({-20, 0, 0});
                            });
         },
         "Refused CmdSpawnExplosion from connection 2: the bomb is charged to"},
        {"the other player's object",
         [&] {
             // Aimed at the host's player object, so it fails on authority, with a line worded
             // differently from the refusals above.
             spawn({10, 0, 6}, 0, client.hostPlayer);
         },
         "CmdSpawnUnit refused: connection 2 has no authority over object"},
        {"a kill it made up",
         [&] {
             client.command(CharacterManagerMultiplayer::kCmdCmdEnemyUnitKilled, client.ownPlayer,
                            [](NetWriter& w) {
                                w.writeString("Player 1 unit");
                                w.writeString("Giant");
                            });
         },
         "Refused CmdEnemyUnitKilled from connection 2: deaths are decided on the server"},
    };
    for (const Forged& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = units();
        const float gold = account()->serverAccount().gold();
        const float charge = account()->serverAccount().bombProgress();
        const std::size_t lines = linesNaming("connection 2");
        c.send();
        ASSERT_TRUE(until([&] { return linesNaming(c.line) == 1; }, 3)) << warnings.back();
        frames(6);  // anything more it would have done, it has done
        // One line more and no others: a case that logged a refusal and something else about this
        // connection would fail here.
        EXPECT_EQ(linesNaming("connection 2"), lines + 1);
        EXPECT_EQ(units(), before);
        // Gold and bomb charge may rise by themselves while the test waits, so the check is only
        // that the refused command took nothing away.
        EXPECT_GE(account()->serverAccount().gold(), gold);
        EXPECT_GE(account()->serverAccount().bombProgress(), charge);
        EXPECT_FALSE(client.dropped);
        const CharacterManagerMultiplayer* counter = localProduction();
        // The sum is checked so that a kill credited to either player shows.
        EXPECT_EQ(counter->player1kills + counter->player2kills, 0);
    }

    // The battle goes on: once the account holds 10 again, a fair spawn goes through.
    ASSERT_TRUE(until([&] { return account()->serverAccount().gold() >= 10; }, 5));
    spawn({14, 0, -4}, 0);
    EXPECT_TRUE(until([&] { return units() == 3; }));
    EXPECT_EQ(GameManagerMultiplayer::instanceCount(world), 2u);
    EXPECT_FALSE(GameManagerMultiplayer::battleEnded);
}

TEST_F(ForgedCommands, ANonFiniteNumberDropsTheSenderAndTheHostCarriesOn) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return client.ownPlayer && account() && units() == 0; }));
    // NaN compares false with every number, so a range check such as x < min does not catch it.
    // Here it costs the sender the connection, not just the command.
    spawn({std::numeric_limits<float>::quiet_NaN(), 0, 0}, 0);
    ASSERT_TRUE(until([&] { return client.dropped; }));
    EXPECT_EQ(units(), 0u);
    // One line says whom and why; the host stays up and tells its player the other has gone.
    EXPECT_EQ(linesNaming("connection 2"), 1u) << warnings.size();
    // A wait of its own, as the notice may come some frames after the drop.
    EXPECT_TRUE(until([&] {
        GameObject* notice = world.find(ConnectionWatch::kNoticeName);
        return notice != nullptr;
    }));
    EXPECT_TRUE(net.isServer());
}

// The numbers in "N more like ..." lines about connection 2.
std::size_t beginningWith(const std::vector<std::string>& lines, const std::string& start) {
    // Counts a line only when `start` stands at its very beginning. A line such as 12 more like
    // "Refused ... quotes the same refusal further in and is left out.
    std::size_t n = 0;
    for (const std::string& l : lines)
        n += l.rfind(start, 0) == 0;
    return n;
}

// Takes the number from the front of each count line, in log order: 12 more like "Refused ... from
// connection 2 gives 12. Lines without that phrase, or about another connection, are skipped.
std::vector<long> countsIn(const std::vector<std::string>& lines) {
    std::vector<long> out;
    for (const std::string& l : lines) {
        const auto more = l.find(" more like \"");
        if (more != std::string::npos && l.find("connection 2") != std::string::npos)
            out.push_back(std::stol(l.substr(0, more)));
    }
    return out;
}

TEST_F(ForgedCommands, AFloodOfRefusedKillReportsWritesALineOrTwoNotThousands) {
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return client.ownPlayer && account(); }));
    // Lines written while the client joined are left out by starting from here.
    const std::size_t before = warnings.size();
    // 6,000 made-up kills in packets of 500: the rate limit drops the sender part way through.
    for (int packet = 0; packet < 12 && !client.dropped; ++packet) {
        client.commands(500, CharacterManagerMultiplayer::kCmdCmdEnemyUnitKilled, client.ownPlayer,
                        [](NetWriter& w) {
                            w.writeString("Player 1 unit");
                            w.writeString("Giant");
                        });
        // The condition is never true, so this simply runs the game for 0.02 s, letting the host
        // handle the packet before the loop looks at `dropped` again.
        until([] { return false; }, 0.02);
    }
    ASSERT_TRUE(until([&] { return client.dropped; }));
    std::vector<std::string> lines;
    for (std::size_t i = before; i < warnings.size(); ++i) {
        if (warnings[i].find("connection 2") != std::string::npos)
            lines.push_back(warnings[i]);
    }
    // The refusal once, what was counted after it, the drop: three lines.
    EXPECT_EQ(beginningWith(lines, "Refused CmdEnemyUnitKilled from connection 2"), 1u);
    EXPECT_EQ(linesNaming("dropped connection 2"), 1u);
    EXPECT_EQ(lines.size(), 3u);
    const auto counts = countsIn(lines);
    // The report interval keeps its default here, unlike in the tests that set it to 0.5 s, and
    // everything counted comes out as one number.
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_GT(counts[0], 3000);  // the burst went through, each refused
    const CharacterManagerMultiplayer* counter = localProduction();
    EXPECT_EQ(counter->player1kills + counter->player2kills, 0);
}

TEST_F(ForgedCommands, RefusalsUnderTheRateLimitAreCountedEveryFewSeconds) {
    net.config().refusalReportSeconds = 0.5;
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] { return client.ownPlayer && account(); }));
    const std::size_t before = warnings.size();
    // 300 refused commands a second for two seconds, well under the limit of 1000.
    const auto began = std::chrono::steady_clock::now();
    int sent = 0;
    until(
        [&] {
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            // What should have been sent by now: 150 after half a second. If only 140 have gone,
            // the missing ten leave together, so slow frames change the size of the bursts but not
            // the total. The cap ends the sending after two seconds.
            const int due = std::min(600, static_cast<int>(elapsed * 300));
            if (due > sent) {
                client.commands(due - sent, CharacterManagerMultiplayer::kCmdCmdEnemyUnitKilled,
                                client.ownPlayer, [](NetWriter& w) {
                                    w.writeString("Player 1 unit");
                                    w.writeString("Giant");
                                });
                sent = due;
            }
            // Sending takes two seconds; the third leaves two report intervals of 0.5 s for the
            // last count.
            return sent == 600 && elapsed > 3;  // and the last count is written
        },
        10);
    // A machine too slow to send all 600 within the ten seconds stops here, before the counts are
    // judged.
    ASSERT_EQ(sent, 600);
    EXPECT_FALSE(client.dropped);
    std::vector<std::string> lines;
    for (std::size_t i = before; i < warnings.size(); ++i) {
        if (warnings[i].find("connection 2") != std::string::npos)
            lines.push_back(warnings[i]);
    }
    EXPECT_EQ(beginningWith(lines, "Refused CmdEnemyUnitKilled from connection 2: deaths"), 1u);
    const auto counts = countsIn(lines);
    long counted = 0;
    for (long n : counts)
        counted += n;
    // Every refusal is in the log, as itself or in a count; a count every half second.
    EXPECT_EQ(counted + 1, 600);
    // Two seconds of refusals at one count each half second make about four lines; 3 to 8 leaves
    // room for uneven timing.
    EXPECT_GE(counts.size(), 3u);
    EXPECT_LE(counts.size(), 8u);
    // The first refusal and the counts are all there is about this connection, so a drop or any
    // other line would show.
    EXPECT_EQ(lines.size(), counts.size() + 1);
}

}  // namespace
}  // namespace sl::test
