/*
 * Plays the same automatic battle in separate runs and compares the digests of the resulting
 * worlds. A run is set up through runner options, advanced by a one-line script, and inspected in
 * a callback while its world still exists. The results are copied into a plain struct, so they can
 * be compared after the run is over.
 */
#include "runner/BattleDigest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "RunnerFixture.h"
#include "engine/World.h"
#include "units/Character.h"

namespace sl::test {
namespace {

struct Played {
    std::uint64_t digest = 0;
    std::size_t units = 0;
    bool followsEachChange = false;  // one unit's lives and position moved the digest
};

// A formation battle at level 10 playing itself, stopped 12 s in, when both armies are fighting.
Played play(std::uint32_t seed, unsigned workers) {
    RunnerOptions o = RunnerRun::options("Game");
    o.assetsDir.clear();  // the game's own data
    o.seed = seed;
    o.workers = workers;
    o.autoplay = true;
    o.prefs.push_back({PrefOverride::Kind::Int, "LEVEL", 10, 0, ""});
    o.prefs.push_back({PrefOverride::Kind::Int, "AGREED_START_POLICY", 1, 0, ""});
    Played out;
    RunnerRun r;
    r.run(o, "{\"wait\": 12}\n", [&](ScenarioRunner& run) {
        World& world = run.world();
        out.digest = BattleDigest::of(world);
        const auto units = world.findObjectsOfType<Character>();
        out.units = units.size();
        // Leaves followsEachChange false, so a battle without units cannot pass.
        if (units.empty())
            return;
        Character& one = *units.back();
        // One float step down is the smallest change lives can have. The step back up restores the
        // exact value, provided lives was above 0.
        one.lives = std::nextafter(one.lives, 0.0f);
        const std::uint64_t livesMoved = BattleDigest::of(world);
        one.lives = std::nextafter(one.lives, 1e9f);
        const Vec3 at = one.transform().position();
        one.transform().setPosition(at + Vec3(0, 0, 1e-3f));
        const std::uint64_t moved = BattleDigest::of(world);
        one.transform().setPosition(at);
        // The last digest is taken with both values restored and no frame run in between, so it
        // must equal the first one.
        out.followsEachChange = livesMoved != out.digest && moved != out.digest &&
                                BattleDigest::of(world) == out.digest;
    });
    EXPECT_EQ(r.status, ScenarioRunner::kExitOk) << r.errText.str();
    return out;
}

TEST(BattleDigestTest, TheSameBattleOnAnyNumberOfWorkersHasTheSameDigest) {
    const Played one = play(5, 1);
    const Played four = play(5, 4);
    const Played other = play(6, 1);
    // Equal digests of a nearly empty field would prove little, so the army size is checked first.
    ASSERT_GT(one.units, 10u);
    EXPECT_EQ(four.digest, one.digest);
    EXPECT_NE(other.digest, one.digest);
    EXPECT_TRUE(one.followsEachChange);
}

}  // namespace
}  // namespace sl::test
