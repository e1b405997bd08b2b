/*
 * Checks the rules of a two-player battle without starting a host: where a player may deploy, how
 * gold and the bomb's charge grow, which spawn and bomb commands are refused, and what each side
 * reads on the result panel. The cases are mostly tables of inputs and expected answers, chosen at
 * the edges where an answer changes. The Guard tests also need a world, because telling the battle
 * ground from other places depends on colliders. Their spawn helper asks that question first and
 * hands the answer to the refusal rule along with the rest of the command.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "multiplayer/BattleResult.h"
#include "multiplayer/CommandGuard.h"
#include "multiplayer/DeployRules.h"
#include "multiplayer/PlayerAccount.h"

namespace sl::test {
namespace {

// The sign of playerX decides which half is the player's own. A warning of 0 means that none is
// shown; 1 and 2 tell the two wrong sides apart.
struct SideCase {
    float playerX;
    float tapX;
    bool deploys;
    int warning;
};

TEST(DeployRules, OwnHalfAndWarningsAtTheEdges) {
    // Between deploying and being warned lies a narrow band that does neither: for a player at
    // -40, a tap at -3 deploys, -2 is refused silently and -1 brings warning 2. The right side
    // mirrors this with warning 1, and a player at 0 owns no half.
    const SideCase cases[] = {
        {-40, -3, true, 0}, {-40, -2, false, 0}, {-40, -1, false, 2}, {-40, 5, false, 2},
        {40, 3, true, 0},   {40, 2, false, 0},   {40, 1, false, 1},   {40, -5, false, 1},
        {0, -3, false, 0},  {0, 3, false, 0},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.playerX) + " tap " + std::to_string(c.tapX));
        EXPECT_EQ(DeployRules::onOwnHalf(c.playerX, c.tapX), c.deploys);
        EXPECT_EQ(DeployRules::wrongSideWarning(c.playerX, c.tapX), c.warning);
    }
}

TEST(PlayerAccount, GoldGrowsByTheIncrementUpToTheCap) {
    struct Case {
        float gold;
        float expected;
    };
    // addGold 5, maxGold 100.
    const Case cases[] = {{0, 5}, {94, 99}, {99, 100}, {100, 100}, {130, 130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        EXPECT_FLOAT_EQ(PlayerAccount::nextGold(c.gold, 5, 100), c.expected);
        // The braces hold the cap first and the increment second, the reverse of nextGold's
        // arguments; the third number is the bomb's charging rate.
        PlayerAccount account({100, 5, 0}, c.gold);
        account.addIncrement();
        EXPECT_FLOAT_EQ(account.gold(), c.expected);
    }
}

TEST(PlayerAccount, BombChargesToFullAndStartsOverWhenUsed) {
    PlayerAccount account({100, 5, 0.5f}, 0);
    EXPECT_FALSE(account.bombReady());
    // 19 steps of 0.1 at a rate of 0.5 give 0.95, just short of full. The repeated float additions
    // round, hence the tolerance below.
    for (int i = 0; i < 19; ++i)
        account.chargeBomb(0.1f);
    EXPECT_NEAR(account.bombProgress(), 0.95f, 1e-5);
    EXPECT_FALSE(account.bombReady());
    // Adds 0.2 * 0.5 = 0.1, which would make 1.05.
    account.chargeBomb(0.2f);
    EXPECT_TRUE(account.bombReady());
    account.chargeBomb(0.1f);
    EXPECT_FLOAT_EQ(account.bombProgress(), 1.0f);  // a full charge reads 1
    // Use puts the charge back to 0; nothing beyond a full charge is carried into the next one.
    account.useBomb();
    EXPECT_FLOAT_EQ(account.bombProgress(), 0.0f);
    EXPECT_FALSE(account.bombReady());
}

class Guard : public ::testing::Test {
protected:
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 3}};
    World::Scope scope{world};
    std::vector<troop> troops{3};

    Guard() {
        registerGameTypes(world.types());
        world.log().setStderrEnabled(false);
        // The rows cost 10, 20 and 30, so a balance of 25 separates row 1 from row 2.
        for (std::size_t i = 0; i < troops.size(); ++i)
            troops[i].troopCosts = static_cast<std::int32_t>(10 * (i + 1));
        // A field 100 long and 40 deep with its top at y = 0, and a box standing on it.
        GameObject& ground = world.createObject("Ground");
        // The tag marks this box as the field; the rock below gets none.
        ground.setTag("Battle ground");
        BoxCollider& box = ground.addComponent<BoxCollider>();
        box.size = Vec3(100, 1, 40);
        // Half the height below zero puts the top at y = 0. The field then spans x from -50 to 50
        // and z from -20 to 20.
        box.center = Vec3(0, -0.5f, 0);
        GameObject& rock = world.createObject("Rock");
        rock.transform().setPosition(Vec3(-20, 0, 0));
        BoxCollider& stone = rock.addComponent<BoxCollider>();
        stone.size = Vec3(2, 4, 2);
        // The rock fills x from -21 to -19, y from 0 to 4 and z from -1 to 1.
        stone.center = Vec3(0, 2, 0);
        world.step(0);
    }

    // A command from a player on the left who is held to the own half. The test varies only the
    // point and the unit; the ground answer comes from the world here because spawnRefusal is not
    // given one.
    CommandGuard::Spawn spawn(Vec3 at, std::int32_t unit) {
        CommandGuard::Spawn s;
        s.position = at;
        s.unit = unit;
        s.playerX = -40;
        s.ownHalfOnly = true;
        s.onBattleGround = CommandGuard::onBattleGround(world, at);
        return s;
    }
};

TEST_F(Guard, TellsTheBattleGroundFromEverythingElse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 at;
        bool on;
    };
    // z = -19 is still 1 inside the edge, while x = 60 and z = 25 lie beyond 50 and 20. A point at
    // y = 30 is over the field but too high to count as on it.
    const Case cases[] = {
        {{-10, 0, 5}, true},   {{30, 0, -19}, true}, {{-20, 0, 0}, true},  // at its foot
        {{-20, 4, 0}, false},  {{60, 0, 0}, false},  {{0, 0, 25}, false},  // on it, off the field
        {{-10, 30, 5}, false}, {{nan, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + " " + std::to_string(c.at.y) + " " +
                     std::to_string(c.at.z));
        EXPECT_EQ(CommandGuard::onBattleGround(world, c.at), c.on);
    }
}

TEST_F(Guard, RefusesEachForgedSpawnAndLetsAnHonestOneThrough) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const PlayerAccount account({100, 5, 0}, 25);  // affords rows 0 and 1, not row 2
    struct Case {
        Vec3 at;
        std::int32_t unit;
        const char* reason;  // a piece of the reason, empty: allowed
    };
    // Each refused row breaks the rule its text names. A NaN point is not on the battle ground
    // either, yet the reason has to speak of finiteness. x = -1 lies on the player's side of the
    // middle but too close to it.
    const Case cases[] = {
        {{-10, 0, 0}, 0, ""},
        {{-10, 0, 0}, 1, ""},
        {{-10, 0, 0}, 2, "costs 30, the player has 25"},
        {{-10, 0, 0}, 3, "unit 3 is not in troops"},
        {{-10, 0, 0}, -1, "unit -1 is not in troops"},
        {{nan, 0, 0}, 0, "not finite"},
        {{-10, inf, 0}, 0, "not finite"},
        {{-10, 0, 30}, 0, "not on the battle ground"},
        {{-1, 0, 0}, 0, "own half"},
        {{10, 0, 0}, 0, "own half"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("unit " + std::to_string(c.unit) + " at x " + std::to_string(c.at.x));
        const std::string reason = CommandGuard::spawnRefusal(spawn(c.at, c.unit), troops, account);
        // The allowed case needs an exact comparison, because find with an empty text succeeds in
        // any string.
        if (*c.reason == '\0')
            EXPECT_EQ(reason, "");
        else
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

TEST_F(Guard, TheOtherHalfIsAllowedWhenDeploymentIsFree) {
    // A balance of 100 covers every row, so only the half could stand in the way. x = 10 is
    // refused in the table above while ownHalfOnly is set.
    const PlayerAccount account({100, 5, 0}, 100);
    CommandGuard::Spawn s = spawn({10, 0, 0}, 0);
    s.ownHalfOnly = false;
    EXPECT_EQ(CommandGuard::spawnRefusal(s, troops, account), "");
}

TEST_F(Guard, ABombNeedsAFullChargeAndAFinitePoint) {
    PlayerAccount account({100, 5, 1}, 0);
    EXPECT_NE(CommandGuard::bombRefusal({0, 0, 0}, account).find("charged to 0"),
              std::string::npos);
    // At a rate of 1 this fills the charge, so the NaN point below is the sole ground for refusal.
    account.chargeBomb(1);
    EXPECT_EQ(CommandGuard::bombRefusal({0, 0, 0}, account), "");
    EXPECT_NE(CommandGuard::bombRefusal({0, std::nanf(""), 0}, account).find("not finite"),
              std::string::npos);
}

TEST(CommandGuardLine, NamesTheCommandAndTheConnection) {
    EXPECT_EQ(CommandGuard::refusalLine("CmdSpawnUnit", 2, "unit 9 is not in troops (3 rows)"),
              "Refused CmdSpawnUnit from connection 2: unit 9 is not in troops (3 rows)");
}

TEST(BattleResult, EachSideSeesItsOwnOutcome) {
    using O = BattleResult::Outcome;
    struct Case {
        float p1, p2;
        O host, client;
    };
    // A side at zero or below has lost, so two empty sides both read Defeat and there is no draw.
    // While both are above zero the battle is undecided for each.
    const Case cases[] = {
        {500, 0, O::Victory, O::Defeat},    {0, 500, O::Defeat, O::Victory},
        {0, 0, O::Defeat, O::Defeat},       {-3, 20, O::Defeat, O::Victory},
        {1, 1, O::Undecided, O::Undecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p1) + " / " + std::to_string(c.p2));
        EXPECT_EQ(BattleResult::outcome(true, c.p1, c.p2), c.host);
        EXPECT_EQ(BattleResult::outcome(false, c.p1, c.p2), c.client);
    }
}

TEST(BattleResult, KillsDurationAndStrengthAsThePanelWritesThem) {
    // The same two counts serve both devices: the host reads 4 as enemies and 7 as allies, the
    // client the other way round.
    EXPECT_EQ(BattleResult::killedEnemies(true, 4, 7), 4);
    EXPECT_EQ(BattleResult::killedAllies(true, 4, 7), 7);
    EXPECT_EQ(BattleResult::killedEnemies(false, 4, 7), 7);
    EXPECT_EQ(BattleResult::killedAllies(false, 4, 7), 4);
    EXPECT_EQ(BattleResult::durationText(83.44f), "83.4s");
    EXPECT_EQ(BattleResult::durationText(7), "7.0s");
    // Strength is cut, not rounded: 1234.9 gives 1234, and 0.4 shows as 0.
    EXPECT_EQ(BattleResult::strengthText(1234.9f), "1234");
    EXPECT_EQ(BattleResult::strengthText(0.4f), "0");
    EXPECT_EQ(BattleResult::killLine("Shield knight"), "ENEMY SHIELD KNIGHT KILLED");
    // A whole number is written without a decimal part.
    EXPECT_EQ(BattleResult::shortNumber(25), "25");
    EXPECT_EQ(BattleResult::shortNumber(2.5f), "2.5");
}

}  // namespace
}  // namespace sl::test
