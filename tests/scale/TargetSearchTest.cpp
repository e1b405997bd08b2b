/*
 * Checks that the target search gives the same answer through its index as by walking the list
 * from front to back. The fixture places plain objects in a list, opens a frame so the index may
 * be used, and asks the same question in both modes. Hand-made cases pin down the rules of the
 * attack and defence scans, and random crowds then look for disagreements in lists that change
 * between scans. The order of the list matters throughout, because it settles ties and decides
 * which target is held. The last test covers the list type itself, whose copies share storage
 * until one is written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/World.h"
#include "model/TroopList.h"
#include "units/TargetSearchSystem.h"

namespace sl::test {
namespace {

// An ordered comparison with NaN is false, so a distance worked out from it is never less than
// another.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Serves both as a position that must not win and as the starting value when looking for a
// smallest distance.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Plain objects standing where the cases put them, in a list of their own; the search is asked
// inside a frame (between beginFrame and afterUpdate), where it may use its index.
class SearchTest : public ::testing::Test {
protected:
    // The order of these members matters: the scope and the search both refer to the world, so it
    // must be built first and destroyed last.
    World world{WorldOptions{SIEGELINE_ASSETS_DIR, 3}};
    World::Scope scope{world};
    TargetSearchSystem& search = world.system<TargetSearchSystem>();
    TroopList list;

    SearchTest() { world.log().setStderrEnabled(false); }

    // Appends to the list, so the order of the calls is the order of registration. Since each call
    // adds one entry, the refs that a test collects have the same indexes as the list.
    ObjectRef place(Vec3 at, const std::string& name = "enemy") {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        list.push_back(ObjectRef(&o));
        return list.back();
    }
    // Call this once the objects stand where the scans should find them. The tests move units only
    // before a frame is opened, though entries may still be added to or removed from the list
    // while it is open.
    void openFrame() { search.beginFrame(world); }
    void closeFrame() { search.afterUpdate(world); }

    // Every mode's answer to one attack scan, literal first.
    std::vector<ObjectRef> attackAnswers(Vec3 own, const ObjectRef& current) {
        std::vector<ObjectRef> out;
        // Both modes get the same current target, because a scan returns its choice and does not
        // store it. The search stays in indexed mode afterwards.
        for (TargetSearch mode : {TargetSearch::Literal, TargetSearch::Indexed}) {
            search.setMode(mode);
            out.push_back(search.attackScan(list, own, current));
        }
        return out;
    }
};

// One attack scan made from the origin, so the length of each position is its distance.
struct AttackCase {
    const char* name;
    std::vector<Vec3> enemies;
    int current;  // index into enemies, -1 none
    // Also an index into enemies, with -1 for no target.
    int expected;
    // Indexes of enemies destroyed before the scan.
    std::vector<int> dead;
};

class AttackScan : public SearchTest, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(AttackScan, IndexAndWalkPickTheSameTarget) {
    const AttackCase& c = GetParam();
    std::vector<ObjectRef> refs;
    for (const Vec3& p : c.enemies)
        refs.push_back(place(p));
    // Destroying waits until all are placed, so the indexes in dead and expected refer to the full
    // list.
    for (int d : c.dead)
        world.destroy(*refs[static_cast<std::size_t>(d)].get());
    world.step(0);  // the destroyed ones are gone now; their entries stay in the list
    openFrame();
    // This may refer to a unit that was just destroyed, as a real unit's target may, and the scan
    // has to cope with that.
    const ObjectRef current =
        c.current < 0 ? ObjectRef() : refs[static_cast<std::size_t>(c.current)];
    const ObjectRef expected =
        c.expected < 0 ? ObjectRef() : refs[static_cast<std::size_t>(c.expected)];
    const auto answers = attackAnswers(Vec3(0), current);
    EXPECT_EQ(answers[0], expected) << "walk";
    EXPECT_EQ(answers[1], expected) << "index";
    // Without this the test could compare the walk with itself, since a search that falls back to
    // walking gives the right answers too.
    EXPECT_GT(search.counters().indexed, 0u);
}

// The walk goes through the entries in order and changes target only for a strictly nearer one,
// and no longer once its target is within 2. With 1.9, 1.8 and 1.2 it takes the first and stays
// there, though the last is nearest. With 3, 1.5 and 1 it moves once, to 1.5. Height is part of
// the distance: an enemy 3 straight up loses to one at 2.5 on the ground, which it would not do if
// only x and z counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttackScan,
    ::testing::Values(
        AttackCase{"EqualDistanceEarlierWins", {{0, 0, 6}, {6, 0, 0}, {9, 0, 0}}, -1, 0, {}},
        AttackCase{"NearerLaterWins", {{0, 0, 6}, {5, 0, 0}}, -1, 1, {}},
        AttackCase{"TargetWithinTwoIsKept", {{1.5f, 0, 0}, {1, 0, 0}}, 0, 0, {}},
        AttackCase{"TargetAtExactlyTwoIsKept", {{2, 0, 0}, {0, 0, 0.5f}}, 0, 0, {}},
        AttackCase{"TargetFartherThanTwoGivesWay", {{2.5f, 0, 0}, {1, 0, 0}}, 0, 1, {}},
        // The walk switches to the entry at 1.5 and then keeps it against the one at 1.0.
        AttackCase{"FirstEntryWithinTwoHolds", {{3, 0, 0}, {0, 0, 1.5f}, {1, 0, 0}}, -1, 1, {}},
        AttackCase{"WithinTwoButNotAPrefixMinimumLater",
                   {{0, 0, 1.9f}, {1.8f, 0, 0}, {0, 0, -1.2f}},
                   -1,
                   0,
                   {}},
        AttackCase{"HeightCounts", {{0, 3, 0}, {2.5f, 0, 0}}, -1, 1, {}},
        AttackCase{"DeadEntriesAreSkipped", {{1, 0, 0}, {4, 0, 0}}, -1, 1, {0}},
        AttackCase{"DeadTargetIsReplaced", {{1, 0, 0}, {4, 0, 0}}, 0, 1, {0}},
        AttackCase{"NoLiveEntryKeepsTheTarget", {{1, 0, 0}, {4, 0, 0}}, 0, 0, {1}},
        AttackCase{"FarTargetOutsideTheListIsReplaced", {{300, 0, 0}, {-200, 0, 5}}, -1, 1, {}},
        AttackCase{"NaNPositionNeverWins", {{kNaN, 0, 0}, {7, 0, 0}}, -1, 1, {}},
        AttackCase{"InfinitePositionNeverWins", {{kInf, 0, 0}, {0, kInf, 0}, {7, 0, 0}}, -1, 2, {}},
        AttackCase{"FarOutlierStillFound", {{3e7f, 0, 0}, {-1e7f, 0, 0}}, -1, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The held object is 9 away, so it is not kept by the rule for targets within 2: with no entries
// there is simply nothing to replace it.
TEST_F(SearchTest, EmptyListLeavesTheTarget) {
    GameObject& held = world.createObject("held");
    held.transform().setPosition({9, 0, 0});
    openFrame();
    const auto answers = attackAnswers(Vec3(0), ObjectRef(&held));
    EXPECT_EQ(answers[0].get(), &held);
    EXPECT_EQ(answers[1].get(), &held);
}

// One defence scan made from the origin. It answers two questions: whether an enemy is near enough
// to attack, and whom to target.
struct DefenceCase {
    const char* name;
    std::vector<Vec3> enemies;
    bool keepTarget;  // the unit holds a live target (not in the list) before the scan
    // Whether some enemy stands within 25, with 25 itself included.
    bool near;
    int expected;  // -1: none (or the held target when keepTarget)
};

class DefenceScan : public SearchTest, public ::testing::WithParamInterface<DefenceCase> {};

// Asks both modes the same question and checks each against the expected answer, so a mistake
// shared by the two would show as well.
TEST_P(DefenceScan, IndexAndWalkAgree) {
    const DefenceCase& c = GetParam();
    std::vector<ObjectRef> refs;
    for (const Vec3& p : c.enemies)
        refs.push_back(place(p));
    GameObject& held = world.createObject("held");
    // About 141 away and not in the list, so it can neither count as a near enemy nor be found by
    // the scan. It can only come back by being kept.
    held.transform().setPosition({100, 0, 100});
    const ObjectRef current = c.keepTarget ? ObjectRef(&held) : ObjectRef();
    openFrame();
    for (TargetSearch mode : {TargetSearch::Literal, TargetSearch::Indexed}) {
        search.setMode(mode);
        const auto scan = search.defenceScan(list, Vec3(0), current);
        EXPECT_EQ(scan.enemyNear, c.near);
        // Stays empty when no enemy is near, which means that even a held target has to be
        // dropped.
        ObjectRef expected;
        if (c.near)
            expected = c.keepTarget ? current : refs[static_cast<std::size_t>(c.expected)];
        EXPECT_EQ(scan.target, expected);
    }
}

// Nearness and choice are separate. With enemies at 80 and 3, the one at 3 makes the unit attack,
// but the target is the one at 80 because it comes first. A held target outlasts a near enemy, yet
// is cleared when the only enemy is 60 away.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefenceScan,
    ::testing::Values(DefenceCase{"AtTwentyFiveAttacks", {{25, 0, 0}}, false, true, 0},
                      DefenceCase{"BeyondTwentyFiveWaits", {{25.1f, 0, 0}}, false, false, -1},
                      // The first live entry becomes the target, not the nearest one.
                      DefenceCase{
                          "FirstEntryBecomesTheTarget", {{80, 0, 0}, {3, 0, 0}}, false, true, 0},
                      DefenceCase{"HeldTargetIsNeverReplaced", {{3, 0, 0}}, true, true, 0},
                      DefenceCase{"FarOnlyClearsTheHeldTarget", {{60, 0, 0}}, true, false, -1},
                      DefenceCase{"NoEnemyClears", {}, true, false, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The mode is indexed for all three scans, so only the open frame decides how each is answered:
// the first and last are walked, and the middle one uses the index.
TEST_F(SearchTest, OutsideAFrameTheListIsWalked) {
    place({3, 0, 0});
    search.setMode(TargetSearch::Indexed);
    search.attackScan(list, Vec3(0), ObjectRef());
    openFrame();
    search.attackScan(list, Vec3(0), ObjectRef());
    closeFrame();
    search.attackScan(list, Vec3(0), ObjectRef());
    EXPECT_EQ(search.counters().literal, 2u);
    EXPECT_EQ(search.counters().indexed, 1u);
}

// Random crowds with ties built in (units on a lattice, on cell-sized steps, duplicated and
// mirrored), dead and non-finite entries, removals and newcomers between scans within a frame,
// and moves between frames. Every scan of every kind must give the walk's answer.
class RandomCrowds : public SearchTest, public ::testing::WithParamInterface<std::uint32_t> {};

// For each question the walk answers first and the index second, on the same list, from the same
// place and with the same current target, so any difference comes from the way of searching. The
// list is changed only between questions.
TEST_P(RandomCrowds, EveryScanMatchesTheWalk) {
    std::mt19937 rng(GetParam());
    std::uniform_real_distribution<float> unit(0, 1);
    // Needs n above zero, because it takes a remainder. That is why callers check for an empty
    // list first where it could be empty.
    const auto pick = [&](std::size_t n) {
        return static_cast<std::size_t>(rng() % static_cast<std::uint32_t>(n));
    };
    // Positions that make ties likely: lattice points, a few heights, and mirrored pairs.
    const auto randomPoint = [&]() {
        // Between 40 and 440, and more often near the low end because two random factors are
        // multiplied. Crowds therefore differ in density.
        const float spread = 40 + 400 * unit(rng) * unit(rng);
        switch (rng() % 5) {
            case 0:
                return Vec3(std::round((unit(rng) - 0.5f) * spread), 0,
                            std::round((unit(rng) - 0.5f) * spread));
            // Half-unit steps from 0 to 10 on x and z, at heights 0, 1 or 2. So many units in a
            // small area make equal distances common.
            case 1:
                return Vec3(std::round(unit(rng) * 20) * 0.5f, static_cast<float>(rng() % 3),
                            std::round(unit(rng) * 20) * 0.5f);
            // Within 3 of the origin on each axis, which brings the rule for targets within 2 into
            // play. The scanning position is drawn from the same function, so both sides often
            // land here.
            case 2:
                return Vec3((unit(rng) - 0.5f) * 6, 0, (unit(rng) - 0.5f) * 6);
            // Taken for two of the five values, so about 40 percent of the points lie off any
            // lattice.
            default:
                return Vec3((unit(rng) - 0.5f) * spread, unit(rng), (unit(rng) - 0.5f) * spread);
        }
    };
    // Holds every unit once and never shrinks, while the list loses entries and has repeated ones.
    // Drawing from here can give a target that is dead or no longer listed.
    std::vector<ObjectRef> objects;
    const auto add = [&](Vec3 p) {
        GameObject& o = world.createObject("u");
        o.transform().setPosition(p);
        objects.emplace_back(&o);
        list.push_back(ObjectRef(&o));
    };
    // A destroyed unit has no position to read, so the origin stands in for it.
    const auto positionOf = [&](const ObjectRef& ref) {
        const GameObject* o = ref.get();
        return o ? o->transform().position() : Vec3(0);
    };
    const int count = 200 + static_cast<int>(rng() % 600);
    for (int i = 0; i < count; ++i) {
        // About one unit in twenty copies a listed position and one in twenty mirrors an earlier
        // unit. The rest are drawn afresh.
        const int shape = static_cast<int>(rng() % 20);
        if (shape == 0 && !list.empty()) {
            // Two units on one spot are equally far from everywhere, so only their order in the
            // list can decide.
            add(positionOf(list[pick(list.size())]));
        } else if (shape == 1 && !objects.empty()) {
            const Vec3 p = positionOf(objects[pick(objects.size())]);
            // Turned half round the vertical axis, which makes the pair equally far from any point
            // on that axis.
            add(Vec3(-p.x, p.y, -p.z));
        } else {
            add(randomPoint());
        }
    }
    // Added after the loop, so no starting unit copies or mirrors these positions. The third is
    // finite but very far out.
    add({kNaN, 0, 0});
    add({0, kInf, 0});
    add({5e6f, 0, 1});
    // A few units registered twice.
    for (int i = 0; i < 5; ++i)
        list.push_back(list[pick(list.size())]);

    std::size_t scans = 0, ties = 0, keeps = 0;
    for (int frame = 0; frame < 12; ++frame) {
        // Between frames: some die (their entries stay), the rest move a little.
        for (int i = 0; i < 6; ++i) {
            if (GameObject* victim = objects[pick(objects.size())].get())
                world.destroy(*victim);
        }
        world.step(0);
        for (const ObjectRef& ref : objects) {
            GameObject* o = ref.get();
            // Moves about a third of the live units by whole steps of at most 2 on each axis, so
            // units on whole coordinates stay there and ties survive from frame to frame.
            if (o && rng() % 3 == 0) {
                const Vec3 p = o->transform().position();
                o->transform().setPosition(
                    p + Vec3(std::round(unit(rng) * 4 - 2), 0, std::round(unit(rng) * 4 - 2)));
            }
        }
        openFrame();
        for (int q = 0; q < 150; ++q) {
            // Within the frame the list changes as the battle's does: removals anywhere,
            // newcomers at the end.
            if (q % 25 == 10 && !list.empty())
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick(list.size())));
            // Six units join in each frame, at scans 20, 45 and so on up to 145, matching the six
            // removals, so the list keeps roughly its size.
            if (q % 25 == 20)
                add(randomPoint());
            Vec3 own = randomPoint();
            // Every seventh scan starts from a listed entry's position. That entry may be dead,
            // which gives the origin, or one of the units without a finite position.
            if (q % 7 == 0 && !list.empty())
                own = positionOf(list[pick(list.size())]);  // on top of one
            if (q == 149)
                own = Vec3(2e13f, 0, 0);  // from beyond the grid's reach
            ObjectRef current;
            // One time in four there is no target, and one in four it is a listed entry, dead or
            // alive. Otherwise it is any unit ever added, whether or not it is still listed.
            switch (rng() % 4) {
                case 0:
                    break;
                case 1:
                    current = list.empty() ? ObjectRef() : list[pick(list.size())];
                    break;
                default:
                    current = objects[pick(objects.size())];
            }
            search.setMode(TargetSearch::Literal);
            const ObjectRef walkedAttack = search.attackScan(list, own, current);
            const auto walkedDefence = search.defenceScan(list, own, current);
            const ObjectRef walkedNearest = search.nearestScan(list, own, ObjectRef());
            search.setMode(TargetSearch::Indexed);
            // Asserts stop at the first difference, and the message gives the frame and scan at
            // which it happened.
            ASSERT_EQ(search.attackScan(list, own, current), walkedAttack)
                << "frame " << frame << " scan " << q;
            const auto defence = search.defenceScan(list, own, current);
            ASSERT_EQ(defence.target, walkedDefence.target) << "frame " << frame << " scan " << q;
            ASSERT_EQ(defence.enemyNear, walkedDefence.enemyNear);
            ASSERT_EQ(search.nearestScan(list, own, ObjectRef()), walkedNearest);
            ++scans;
            // How often the rules that make the index delicate were really in play.
            float best = kInf;
            int atBest = 0;
            for (const ObjectRef& e : list) {
                if (!e.alive())
                    continue;
                const float d = math::distance(e->transform().position(), own);
                // Strictly less, so an equal distance goes to the branch below and counts as a
                // tie. That branch leaves out further entries of the winner itself: a unit
                // registered twice is not a tie.
                if (d < best) {
                    best = d;
                    atBest = 1;
                } else if (d == best && !(e == walkedNearest)) {
                    ++atBest;
                }
            }
            ties += atBest > 1;
            // Counts the scans where the attack answer is alive but is not the nearest unit, so
            // being nearest was not what decided.
            keeps += walkedAttack.alive() && !(walkedAttack == walkedNearest);
        }
        closeFrame();
    }
    EXPECT_EQ(scans, 12u * 150u);
    // These two minimums guard the test itself: if the crowds stopped producing ties or kept
    // targets, the comparisons would still pass but would prove little.
    EXPECT_GT(ties, 20u);
    EXPECT_GT(keeps, 20u);
    EXPECT_EQ(search.counters().mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCrowds, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST(TroopListCopies, ShareUntilOneSideWrites) {
    World world;
    World::Scope scope(world);
    GameObject& a = world.createObject("a");
    GameObject& b = world.createObject("b");
    TroopList list{ObjectRef(&a), ObjectRef(&b)};
    // No entries are copied here. The storage is shared until the erase below, which must give the
    // list its own and leave this copy with both entries.
    const TroopList copy = list;
    EXPECT_TRUE(copy.sharesStorageWith(list));
    list.erase(list.begin());
    EXPECT_FALSE(copy.sharesStorageWith(list));
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].get(), &a);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].get(), &b);
    list.push_back(ObjectRef(&a));
    list.pop_back();
    // Adding and removing an entry brings back the same contents. The comparison is by entries,
    // since the list on the right is built separately.
    EXPECT_EQ(list, TroopList{ObjectRef(&b)});
}

}  // namespace
}  // namespace sl::test
