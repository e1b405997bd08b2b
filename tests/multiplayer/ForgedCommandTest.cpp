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
    ASSERT_TRUE(start());
    ASSERT_TRUE(until([&] {
        return client.ownPlayer && client.hostPlayer && account() &&
               GameManagerMultiplayer::instanceCount(world) == 2 &&
               account()->serverAccount().gold() > 0;
    })) << "the forged client never joined";
    ASSERT_EQ(client.connection, 2u);

    // Paid for honestly: two knights at 10 gold each use up the starting 20.
    spawn({10, 0, 0}, 0);
    spawn({12, 0, 4}, 0);
    ASSERT_TRUE(until([&] { return units() == 2; }));
    ASSERT_LT(account()->serverAccount().gold(), 10.0f);

    struct Forged {
        const char* what;
        std::function<void()> send;
        const char* line;
    };
    const Forged cases[] = {
        {"unpaid spawn",
         [&] {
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
             spawn({-10, 0, 0}, 0);
         },
         "Refused CmdSpawnUnit from connection 2: position (-10, 0, 0) is not on the player's"},
        {"off the field",
         [&] {
             spawn({10, 0, 40}, 0);
         },
         "Refused CmdSpawnUnit from connection 2: position (10, 0, 40) is not on the battle"},
        {"in the air",
         [&] {
             spawn({10, 30, 0}, 0);
         },
         "Refused CmdSpawnUnit from connection 2: position (10, 30, 0) is not on the battle"},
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
        EXPECT_EQ(linesNaming("connection 2"), lines + 1);
        EXPECT_EQ(units(), before);
        EXPECT_GE(account()->serverAccount().gold(), gold);
        EXPECT_GE(account()->serverAccount().bombProgress(), charge);
        EXPECT_FALSE(client.dropped);
        const CharacterManagerMultiplayer* counter = localProduction();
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
    spawn({std::numeric_limits<float>::quiet_NaN(), 0, 0}, 0);
    ASSERT_TRUE(until([&] { return client.dropped; }));
    EXPECT_EQ(units(), 0u);
    // One line says whom and why; the host stays up and tells its player the other has gone.
    EXPECT_EQ(linesNaming("connection 2"), 1u) << warnings.size();
    EXPECT_TRUE(until([&] {
        GameObject* notice = world.find(ConnectionWatch::kNoticeName);
        return notice != nullptr;
    }));
    EXPECT_TRUE(net.isServer());
}

}  // namespace
}  // namespace sl::test
